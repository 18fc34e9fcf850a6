// The window's icon on an X server. SDL sets none, and a window manager
// that does not match the window's class to the desktop entry shows a
// generic one. The icon goes in one request that waits for no reply.
#pragma once

#include <SDL.h>

namespace platform::host::sdl {

// Nothing when `window` is not on an X server.
void set_window_icon(SDL_Window* window);

}  // namespace platform::host::sdl
