// Writing a picture as a PNG file, through libpng.
#pragma once

#include <cstdint>
#include <string>

#include "vga/frame.h"

namespace testpat::tools {

// `width` x `height` pixels of 0xRRGGBB, rows top to bottom, no gaps.
// False, with `error` set, when the file cannot be written.
bool write_png(const std::string& path, int width, int height, const uint32_t* pixels,
               std::string& error);

// A scanned-out picture.
bool write_png(const std::string& path, const platform::vga::Frame& frame, std::string& error);

}  // namespace testpat::tools
