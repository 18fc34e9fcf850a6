// SDL's last error, as one line for a person.
#pragma once

#include <string>

namespace platform::host::sdl {

std::string sdl_error();

}  // namespace platform::host::sdl
