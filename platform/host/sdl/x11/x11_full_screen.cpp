#include "host/sdl/x11/x11_full_screen.h"

#include "host/sdl/x11/x11_native.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif

namespace platform::host::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// SDL interned both names on this connection when it opened it, and Xlib
// keeps what was interned: neither costs a round trip.
Atom atom(Display* display, const char* name) {
    return XInternAtom(display, name, False);
}

}  // namespace

bool on_x11(SDL_Window* window) {
    return x11_native_of(window).has_value();
}

void mark_full_screen_before_shown(SDL_Window* window) {
    const auto x = x11_native_of(window);
    if (!x) return;
    const Atom full_screen = atom(x->display, "_NET_WM_STATE_FULLSCREEN");
    // Appended to whatever SDL put there.
    XChangeProperty(x->display, x->window, atom(x->display, "_NET_WM_STATE"), XA_ATOM, 32,
                    PropModeAppend, reinterpret_cast<const unsigned char*>(&full_screen), 1);
    XFlush(x->display);
}

// The window manager's protocol for a shown window: a message to the root
// window, which it watches.
void ask_full_screen(SDL_Window* window, bool full_screen) {
    const auto x = x11_native_of(window);
    if (!x) return;
    constexpr long kRemove = 0;
    constexpr long kAdd = 1;
    constexpr long kFromAnApplication = 1;
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = x->window;
    message.xclient.message_type = atom(x->display, "_NET_WM_STATE");
    message.xclient.format = 32;
    message.xclient.data.l[0] = full_screen ? kAdd : kRemove;
    message.xclient.data.l[1] = static_cast<long>(atom(x->display, "_NET_WM_STATE_FULLSCREEN"));
    message.xclient.data.l[2] = 0;
    message.xclient.data.l[3] = kFromAnApplication;
    XSendEvent(x->display, DefaultRootWindow(x->display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &message);
    XFlush(x->display);
}

bool fit_in_place(SDL_Window* window, const SDL_Rect& bounds) {
    const auto x = x11_native_of(window);
    if (!x) return false;
    // Its size hints say what size it must be, for a window manager to
    // follow; the rest of them as SDL left them.
    XSizeHints* hints = XAllocSizeHints();
    if (hints != nullptr) {
        long supplied = 0;
        XGetWMNormalHints(x->display, x->window, hints, &supplied);
        hints->min_width = hints->max_width = bounds.w;
        hints->min_height = hints->max_height = bounds.h;
        hints->flags |= PMinSize | PMaxSize;
        XSetWMNormalHints(x->display, x->window, hints);
        XFree(hints);
    }
    XMoveResizeWindow(x->display, x->window, bounds.x, bounds.y, static_cast<unsigned>(bounds.w),
                      static_cast<unsigned>(bounds.h));
    // The server's answer, read now, gives SDL the window's new place and
    // size; the events wait in SDL's queue.
    XSync(x->display, False);
    SDL_PumpEvents();
    return true;
}

#else

bool on_x11(SDL_Window*) {
    return false;
}
void mark_full_screen_before_shown(SDL_Window*) {}
void ask_full_screen(SDL_Window*, bool) {}
bool fit_in_place(SDL_Window*, const SDL_Rect&) {
    return false;
}

#endif

}  // namespace platform::host::sdl
