// Lines for a person at the screen and for whoever reads the serial port:
// each goes to every console the kernel was given (console=tty0
// console=ttyS0), as the kernel's own messages do.
#pragma once

#include <string_view>

namespace testpat::image {

void say(std::string_view line);

}  // namespace testpat::image
