#include "host/sdl/x11/x11_full_screen.h"

#include "host/sdl/x11/x11_native.h"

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

#else

bool on_x11(SDL_Window*) {
    return false;
}
void mark_full_screen_before_shown(SDL_Window*) {}
void ask_full_screen(SDL_Window*, bool) {}

#endif

}  // namespace platform::host::sdl
