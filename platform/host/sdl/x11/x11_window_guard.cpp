#include "host/sdl/x11/x11_window_guard.h"

#include "host/sdl/x11/x11_monitors.h"
#include "host/sdl/x11/x11_native.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace platform::host::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// Xlib's handlers take no context: the one guarded window is kept here.
struct Guarded {
    Window window = 0;
    bool destroyed = false;
    XErrorHandler previous_error = nullptr;
    XIOErrorHandler previous_io_error = nullptr;
    std::function<void()> last_words;
};
Guarded guarded;

// A window that is gone by the time a request about it arrives is a race
// with whoever destroyed it, never a fault of the program's.
int on_x_error(Display* display, XErrorEvent* error) {
    if (guarded.destroyed || error->error_code == BadWindow || error->resourceid == guarded.window)
        return 0;
    return guarded.previous_error != nullptr ? guarded.previous_error(display, error) : 0;
}

// Xlib ends the process if this returns, and nothing may unwind through
// it: what the program still holds for its standard output is written
// here, with no wait and no word to the display.
[[noreturn]] int on_x_connection_lost(Display* display) {
    if (guarded.last_words) guarded.last_words();
    std::fflush(nullptr);
    std::fprintf(stderr, "testpat: the display was lost: the connection to X server %s broke\n",
                 DisplayString(display));
    std::_Exit(1);
}

// With SDL's window-system events on, every X event would be queued a second
// time with a copy of itself, a key flood twice over: only the news that the
// guarded window was destroyed, or that the monitors changed, is let into
// the queue.
int only_the_window_destroyed(void*, SDL_Event* event) {
    if (event->type != SDL_SYSWMEVENT) return 1;
    if (event->syswm.msg->subsystem != SDL_SYSWM_X11) return 0;
    if (monitors_changed_by(*event)) return 1;
    const XEvent& x = event->syswm.msg->msg.x11.event;
    return x.type == DestroyNotify && x.xdestroywindow.window == guarded.window ? 1 : 0;
}

// The native window of `window`, or 0 when it is not on an X server.
Window x11_window(SDL_Window* window) {
    const auto x = x11_native_of(window);
    return x ? x->window : 0;
}

}  // namespace

X11WindowGuard::X11WindowGuard(SDL_Window* window) {
    const Window native = x11_window(window);
    if (native == 0) return;
    // Handlers a guard before this one left in place are not chained to.
    const XErrorHandler error = XSetErrorHandler(&on_x_error);
    const XIOErrorHandler io_error = XSetIOErrorHandler(&on_x_connection_lost);
    if (error != &on_x_error) guarded.previous_error = error;
    if (io_error != &on_x_connection_lost) guarded.previous_io_error = io_error;
    guarded.window = native;
    guarded.destroyed = false;
    SDL_SetEventFilter(&only_the_window_destroyed, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    active_ = true;
}

void X11WindowGuard::watch(SDL_Window* window) {
    if (active_) guarded.window = x11_window(window);
}

void X11WindowGuard::before_connection_lost_exit(std::function<void()> last_words) {
    if (active_) guarded.last_words = std::move(last_words);
}

X11WindowGuard::~X11WindowGuard() {
    // Errors about a destroyed window may still come back from requests SDL
    // made: then the handlers stay for the rest of the process.
    if (!active_ || guarded.destroyed) return;
    SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    SDL_SetEventFilter(nullptr, nullptr);
    XSetErrorHandler(guarded.previous_error);
    XSetIOErrorHandler(guarded.previous_io_error);
    guarded = Guarded{};
}

bool X11WindowGuard::destroyed_by(const SDL_Event& event) {
    if (!active_ || event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type != DestroyNotify || x.xdestroywindow.window != guarded.window) return false;
    guarded.destroyed = true;
    return true;
}

bool X11WindowGuard::window_destroyed() const {
    return active_ && guarded.destroyed;
}

#else

X11WindowGuard::X11WindowGuard(SDL_Window*) {}
X11WindowGuard::~X11WindowGuard() = default;
void X11WindowGuard::watch(SDL_Window*) {}
void X11WindowGuard::before_connection_lost_exit(std::function<void()>) {}
bool X11WindowGuard::destroyed_by(const SDL_Event&) {
    return false;
}
bool X11WindowGuard::window_destroyed() const {
    return false;
}

#endif

}  // namespace platform::host::sdl
