// No display could be opened, or drawn on, at start.
#pragma once

#include <stdexcept>

namespace platform::host::sdl {

// what() is one line for a person.
class DisplayUnavailable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace platform::host::sdl
