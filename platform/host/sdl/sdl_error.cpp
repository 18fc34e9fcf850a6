/*
 * Makes SDL's last error a single line, with a stock phrase when SDL has no text.
 */
#include "host/sdl/sdl_error.h"

#include <SDL.h>

#include <algorithm>

namespace platform::host::sdl {

std::string sdl_error() {
    const char* error = SDL_GetError();
    std::string line = error != nullptr && *error != '\0' ? error : "no reason given";
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

}  // namespace platform::host::sdl
