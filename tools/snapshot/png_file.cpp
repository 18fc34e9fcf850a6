#include "png_file.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace testpat::tools {

bool write_png(const std::string& path, const platform::vga::Frame& frame, std::string& error) {
    std::vector<uint8_t> rgb;
    rgb.reserve(frame.pixels.size() * 3);
    for (const platform::vga::Rgb pixel : frame.pixels) {
        rgb.push_back(static_cast<uint8_t>(pixel >> 16));
        rgb.push_back(static_cast<uint8_t>(pixel >> 8));
        rgb.push_back(static_cast<uint8_t>(pixel));
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(frame.width);
    image.height = static_cast<png_uint_32>(frame.height);
    image.format = PNG_FORMAT_RGB;
    if (png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) == 0) {
        error = image.message;
        return false;
    }
    return true;
}

}  // namespace testpat::tools
