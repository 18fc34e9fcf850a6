// The one window the picture is shown in, and the displays it can be on
// (display_areas.h: on X, RandR's monitors).
//
// Full screen is the desktop's own mode: a borderless window made exactly the
// size of the display, which covers it with or without a window manager.
// On an X server the window manager is told so without SDL's full-screen
// flag, which waits (x11_full_screen.h); elsewhere SDL's flag says it. The
// mouse pointer is hidden there. A window keeps the size the user gave it
// while it fits the display it is on.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "host/options/host_options.h"
#include "host/placement.h"
#include "host/sdl/display_areas.h"

namespace platform::host::sdl {

class DisplayWindow {
  public:
    // On the display `options` name, full screen unless they ask for a
    // window; made for OpenGL from the start when `for_opengl`, so that the
    // accelerated renderer need not put up a second window. Throws
    // DisplayUnavailable, also when there is no such display.
    DisplayWindow(const HostOptions& options, bool for_opengl);
    ~DisplayWindow();
    DisplayWindow(const DisplayWindow&) = delete;
    DisplayWindow& operator=(const DisplayWindow&) = delete;

    SDL_Window* get() const { return window_; }
    // Which of SDL's displays the window is on: the one whose blanks its
    // renderer follows. (The displays a user counts, display_areas.h, are
    // X's monitors where it has them.)
    int display() const;
    bool full_screen() const { return full_screen_; }

    void toggle_full_screen();
    // To the next display a window can move to, if any.
    void move_to_next_display();
    // Displays came, went or changed: full screen is fitted again.
    void fit_to_display();
    // A new renderer was made, for which SDL may have put up a new native
    // window (OpenGL for a window made without it): that one gets the icon
    // and is told it is full screen too.
    void renderer_made();

    // The process ends next: on an X server the window leaves the screen
    // at once (x11_exit.h). False, with nothing done, elsewhere. Whatever
    // changed the display's mode gives it back before.
    bool leave_screen_for_exit();
    // The window was destroyed from outside, or left for the process's
    // exit: SDL is not asked to destroy it.
    void abandon() { window_ = nullptr; }

  private:
    struct Pointer {
        int x = 0;  // from the display's top left corner
        int y = 0;
    };
    std::optional<Pointer> pointer_over_full_screen(const SDL_Rect& display) const;
    static void bring_pointer(Pointer pointer, const SDL_Rect& display);

    // Which of `displays` the window is on.
    int display_among(const Displays& displays) const;
    // The window, not yet shown, on `display`: covering it, or in a window
    // in its middle.
    void place_before_shown(const DisplayArea& display);
    // Full screen over `bounds`, a display's area.
    void cover(const SDL_Rect& bounds);
    // The same for a window already full screen, fitted to its display.
    void refit(const SDL_Rect& bounds);
    void enter_window(const DisplayArea& display);
    void remember_window_size();
    // Tells whoever shows the window whether it is full screen.
    void say_full_screen(bool full_screen);

    SDL_Window* window_ = nullptr;
    // On an X server: full screen without SDL's flag.
    bool on_x11_ = false;
    bool full_screen_ = true;
    std::optional<Size> windowed_size_;
};

// How often display `display` refreshes, in Hz; 0 when it does not say.
int refresh_rate_of(int display);

}  // namespace platform::host::sdl
