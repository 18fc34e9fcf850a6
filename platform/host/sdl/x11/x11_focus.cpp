#include "host/sdl/x11/x11_focus.h"

#include "host/sdl/x11/x11_native.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

namespace platform::host::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// The window _NET_SUPPORTING_WM_CHECK on `of` names, or 0.
::Window supporting_check(Display* display, ::Window of, Atom check) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    ::Window named = 0;
    if (XGetWindowProperty(display, of, check, 0, 1, False, XA_WINDOW, &type, &format, &items,
                           &left, &data) == Success &&
        type == XA_WINDOW && format == 32 && items == 1)
        named = *reinterpret_cast<::Window*>(data);
    if (data != nullptr) XFree(data);
    return named;
}

}  // namespace

bool window_manager_runs(SDL_Window* window) {
    const auto x = x11_native_of(window);
    if (!x) return true;
    Display* display = x->display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0) return false;  // no client ever named it
    const ::Window root = DefaultRootWindow(display);
    const ::Window named = supporting_check(display, root, check);
    // A manager that has gone leaves the property on the root: its window,
    // gone too, no longer names itself.
    return named != 0 && supporting_check(display, named, check) == named;
}

#else

bool window_manager_runs(SDL_Window*) {
    return true;
}

#endif

}  // namespace platform::host::sdl
