#include "host/sdl/x11/x11_icon.h"

#include "host/sdl/x11/window_icon.h"
#include "host/sdl/x11/x11_native.h"

namespace platform::host::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)

void set_window_icon(SDL_Window* window) {
    const auto x = x11_native_of(window);
    if (!x) return;
    // SDL interned the property's name when it opened the connection: no
    // round trip.
    XChangeProperty(x->display, x->window, XInternAtom(x->display, "_NET_WM_ICON", False),
                    XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(kWindowIcon),
                    static_cast<int>(kWindowIconLength));
}

#else

void set_window_icon(SDL_Window*) {}

#endif

}  // namespace platform::host::sdl
