// Writing pictures as PNG files, through libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vga/frame.h"

namespace testpat::tools {

// `width` x `height` pixels of 0xRRGGBB, rows top to bottom, no gaps.
// False, with `error` set, when the file cannot be written.
bool write_png(const std::string& path, int width, int height, const uint32_t* pixels,
               std::string& error);

// A scanned-out picture.
bool write_png(const std::string& path, const platform::vga::Frame& frame, std::string& error);

// Straight 8-bit RGBA, `width` x `height`, rows top to bottom.
bool write_png_rgba(const std::string& path, int width, int height,
                    const std::vector<uint8_t>& rgba, std::string& error);

}  // namespace testpat::tools
