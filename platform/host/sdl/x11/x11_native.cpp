/*
 * Asks SDL for the X display and window behind its own window.
 */
#include "host/sdl/x11/x11_native.h"

namespace platform::host::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)

std::optional<X11Native> x11_native_of(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL fills the struct only for a version the caller states first.
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    return X11Native{info.info.x11.display, info.info.x11.window};
}

#endif

}  // namespace platform::host::sdl
