// Screenshots in binary PPM, as grim (-t ppm) and QEMU's screendump write
// them.
#pragma once

#include <string>

#include "x_server.h"

namespace testpat::e2e {

// Throws std::runtime_error when the file is not an 8-bit binary PPM.
Screenshot read_ppm(const std::string& path);

}  // namespace testpat::e2e
