// The renderer that puts pictures in the window, and whether its presents
// wait for the display's vertical blank.
//
// A display that says how often it refreshes gets the accelerated renderer,
// with vsync. One that does not (a virtual X server) cannot pace presents
// anyway: there SDL's own pixel copy to the window is the cheapest.
#pragma once

#include <SDL.h>

namespace platform::host::sdl {

class WindowRenderer {
  public:
    WindowRenderer() = default;
    ~WindowRenderer() { destroy(); }
    WindowRenderer(const WindowRenderer&) = delete;
    WindowRenderer& operator=(const WindowRenderer&) = delete;

    // A renderer for `window` on display `display`: accelerated when
    // `accelerated`, or whatever SDL can make. False, with SDL's error,
    // when none can be made.
    bool create(SDL_Window* window, int display, bool accelerated);
    void destroy();
    // Its window was destroyed from outside: SDL is not asked to destroy it.
    void abandon() { renderer_ = nullptr; }

    SDL_Renderer* get() const { return renderer_; }
    void present() { SDL_RenderPresent(renderer_); }
    // The display it was made on: its presents wait for that one's blanks.
    int display() const { return display_; }

    // Whether presents can wait for the vertical blank.
    bool offers_vsync() const { return vsync_; }
    // Presents wait for the vertical blank, or return at once.
    void set_vsync(bool on);

  private:
    SDL_Renderer* renderer_ = nullptr;
    int display_ = 0;
    bool vsync_ = false;     // offered
    bool vsync_on_ = false;  // asked for now
};

}  // namespace platform::host::sdl
