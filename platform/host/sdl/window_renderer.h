// The renderer that puts pictures in the window, and whether its presents
// wait for the display's vertical blank.
//
// A display that says how often it refreshes gets the accelerated renderer,
// with vsync. One that does not (a virtual X server) cannot pace presents
// anyway: there the window's own pixels take the picture (window_surface.h),
// and SDL's software renderer only where a window system has no such
// pixels.
#pragma once

#include <SDL.h>

namespace platform::host::sdl {

class WindowRenderer {
  public:
    WindowRenderer() = default;
    ~WindowRenderer() { destroy(); }
    WindowRenderer(const WindowRenderer&) = delete;
    WindowRenderer& operator=(const WindowRenderer&) = delete;

    // A renderer for `window`: accelerated when `accelerated`, or whatever
    // SDL can make. False, with SDL's error, when none can be made.
    bool create(SDL_Window* window, bool accelerated);
    void destroy();
    // Its window was destroyed from outside: SDL is not asked to destroy it.
    void abandon() { renderer_ = nullptr; }

    SDL_Renderer* get() const { return renderer_; }
    void present() { SDL_RenderPresent(renderer_); }

    // Whether presents can wait for the vertical blank.
    bool offers_vsync() const { return vsync_; }
    // Whether SDL could make only its software renderer.
    bool is_software() const { return software_; }
    // Presents wait for the vertical blank, or return at once.
    void set_vsync(bool on);

  private:
    SDL_Renderer* renderer_ = nullptr;
    bool vsync_ = false;     // offered
    bool vsync_on_ = false;  // asked for now
    bool software_ = false;
};

}  // namespace platform::host::sdl
