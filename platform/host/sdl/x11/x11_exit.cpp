/*
 * Destroys the window through Xlib directly and waits for the server to have done it, leaving
 * SDL's own window object alone.
 */
#include "host/sdl/x11/x11_exit.h"

#include "host/sdl/x11/x11_native.h"

namespace platform::host::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)

bool x11_destroy_for_exit(SDL_Window* window) {
    const auto x = x11_native_of(window);
    if (!x) return false;
    XDestroyWindow(x->display, x->window);
    XSync(x->display, False);
    return true;
}

#else

bool x11_destroy_for_exit(SDL_Window*) {
    return false;
}

#endif

}  // namespace platform::host::sdl
