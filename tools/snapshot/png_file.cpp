#include "png_file.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace testpat::tools {

bool write_png(const std::string& path, int width, int height, const uint32_t* pixels,
               std::string& error) {
    const size_t count = static_cast<size_t>(width) * height;
    std::vector<uint8_t> rgb;
    rgb.reserve(count * 3);
    for (size_t i = 0; i < count; ++i) {
        rgb.push_back(static_cast<uint8_t>(pixels[i] >> 16));
        rgb.push_back(static_cast<uint8_t>(pixels[i] >> 8));
        rgb.push_back(static_cast<uint8_t>(pixels[i]));
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    if (png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) == 0) {
        error = image.message;
        return false;
    }
    return true;
}

bool write_png(const std::string& path, const platform::vga::Frame& frame, std::string& error) {
    return write_png(path, frame.width, frame.height, frame.pixels.data(), error);
}

}  // namespace testpat::tools
