// Writing a scanned-out picture as a PNG file, through libpng.
#pragma once

#include <string>

#include "vga/frame.h"

namespace testpat::tools {

// False, with `error` set, when the file cannot be written.
bool write_png(const std::string& path, const platform::vga::Frame& frame, std::string& error);

}  // namespace testpat::tools
