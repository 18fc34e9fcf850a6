// The X server's own names for an SDL window, for the few requests SDL makes
// in a way that costs this program time, or does not make at all.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <optional>

namespace platform::host::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)

struct X11Native {
    Display* display;
    Window window;
};

// Nothing when `window` is not on an X server.
std::optional<X11Native> x11_native_of(SDL_Window* window);

#endif

}  // namespace platform::host::sdl
