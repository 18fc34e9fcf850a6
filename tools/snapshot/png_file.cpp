/*
 * Writes pictures through libpng's simplified API. Packed 0xRRGGBB pixels, a frame's among them,
 * are first unpacked to three bytes each, while RGBA bytes are size-checked and passed as they
 * are. Both ways end in the local write(), which turns libpng's failure into a message for the
 * caller.
 */
#include "png_file.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace testpat::tools {

namespace {

bool write(const std::string& path, int width, int height, png_uint_32 format,
           const uint8_t* pixels, std::string& error) {
    png_image image;
    // libpng wants the structure zeroed and its version set before the call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    // The second 0, the row stride, means rows without gaps.
    if (png_image_write_to_file(&image, path.c_str(), 0, pixels, 0, nullptr) == 0) {
        error = image.message;
        return false;
    }
    return true;
}

}  // namespace

bool write_png(const std::string& path, int width, int height, const uint32_t* pixels,
               std::string& error) {
    const size_t count = static_cast<size_t>(width) * height;
    std::vector<uint8_t> rgb;
    rgb.reserve(count * 3);
    for (size_t i = 0; i < count; ++i) {
        // Shifts give R, G, B order on any byte order; the top eight bits are dropped.
        rgb.push_back(static_cast<uint8_t>(pixels[i] >> 16));
        rgb.push_back(static_cast<uint8_t>(pixels[i] >> 8));
        rgb.push_back(static_cast<uint8_t>(pixels[i]));
    }
    return write(path, width, height, PNG_FORMAT_RGB, rgb.data(), error);
}

bool write_png(const std::string& path, const platform::vga::Frame& frame, std::string& error) {
    return write_png(path, frame.width, frame.height, frame.pixels.data(), error);
}

bool write_png_rgba(const std::string& path, int width, int height,
                    const std::vector<uint8_t>& rgba, std::string& error) {
    // libpng is told no buffer length, so a short buffer would be read past its end.
    if (rgba.size() != static_cast<size_t>(width) * height * 4) {
        error = "the pixels do not fill the picture";
        return false;
    }
    return write(path, width, height, PNG_FORMAT_RGBA, rgba.data(), error);
}

}  // namespace testpat::tools
