// What Xlib would otherwise decide for the program when the window is on an
// X server. Its default handlers end the process on the first error about
// a window someone else destroyed (a stray xdotool, xkill -id), and print
// several lines when the connection breaks. Here:
//   - the window destroyed from outside is the window closed: power off;
//   - errors about a window that is gone are expected and ignored;
//   - a broken connection is a lost display: one line on standard error,
//     what the program wrote flushed, and a failed exit status.
// On other video drivers nothing changes.
#pragma once

#include <SDL.h>

#include <functional>

namespace platform::host::sdl {

class X11WindowGuard {
  public:
    explicit X11WindowGuard(SDL_Window* window);
    ~X11WindowGuard();
    X11WindowGuard(const X11WindowGuard&) = delete;
    X11WindowGuard& operator=(const X11WindowGuard&) = delete;

    // SDL made a new native window for `window` (a new renderer may).
    void watch(SDL_Window* window);
    // A broken connection ends the process from inside Xlib, which must not
    // be returned to: `last_words` is called first. It must not wait, nor
    // touch the display. Empty: nothing is called.
    void before_connection_lost_exit(std::function<void()> last_words);

    // Whether `event` says the window was destroyed from outside.
    bool destroyed_by(const SDL_Event& event);
    bool window_destroyed() const;

  private:
    bool active_ = false;
};

}  // namespace platform::host::sdl
