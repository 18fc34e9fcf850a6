#include "host/sdl/display_window.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "host/sdl/display_unavailable.h"
#include "host/sdl/sdl_error.h"
#include "host/sdl/x11/x11_exit.h"
#include "host/sdl/x11/x11_full_screen.h"
#include "host/sdl/x11/x11_monitors.h"

namespace platform::host::sdl {

int refresh_rate_of(int display) {
    SDL_DisplayMode mode{};
    return SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
}

DisplayWindow::DisplayWindow(const HostOptions& options, bool for_opengl)
    : full_screen_(!options.start_in_window) {
    const int displays = SDL_GetNumVideoDisplays();
    if (displays < 1) throw DisplayUnavailable("cannot open a display: " + sdl_error());
    const int display = options.display;
    if (display >= displays)
        throw DisplayUnavailable("there is no display " + std::to_string(display + 1) + " (" +
                                 std::to_string(displays) +
                                 (displays == 1 ? " is connected)" : " are connected)"));
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(display, &bounds) != 0)
        throw DisplayUnavailable("cannot open a display: " + sdl_error());
    // On an X server the window is shown once the window manager can find
    // it marked full screen.
    on_x11_ = std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0;
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (for_opengl ? SDL_WINDOW_OPENGL : 0);
    SDL_Rect at = bounds;
    Size smallest{1, 1};
    if (full_screen_) {
        flags |=
            SDL_WINDOW_BORDERLESS | (on_x11_ ? SDL_WINDOW_HIDDEN : SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_Rect usable = bounds;
        SDL_GetDisplayUsableBounds(display, &usable);
        const Size size = window_size_on({usable.w, usable.h}, std::nullopt);
        smallest = minimum_window_size({usable.w, usable.h});
        flags |= SDL_WINDOW_RESIZABLE;
        at = {static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display)),
              static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display)), size.width, size.height};
    }
    window_ = SDL_CreateWindow("testpat", at.x, at.y, at.w, at.h, flags);
    if (window_ == nullptr && (flags & SDL_WINDOW_OPENGL))
        window_ = SDL_CreateWindow("testpat", at.x, at.y, at.w, at.h, flags & ~SDL_WINDOW_OPENGL);
    if (window_ == nullptr) throw DisplayUnavailable("cannot open a window: " + sdl_error());
    SDL_SetWindowMinimumSize(window_, smallest.width, smallest.height);
    on_x11_ = on_x11_ && on_x11(window_);
    if (on_x11_ && full_screen_) {
        mark_full_screen_before_shown(window_);
        SDL_ShowWindow(window_);
    }
    // The pointer would stand in the picture; a window keeps it.
    if (full_screen_) SDL_ShowCursor(SDL_DISABLE);
}

DisplayWindow::~DisplayWindow() {
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

bool DisplayWindow::leave_screen_for_exit() {
    if (!on_x11_ || window_ == nullptr || !x11_destroy_for_exit(window_)) return false;
    window_ = nullptr;
    return true;
}

int DisplayWindow::display() const {
    return std::max(SDL_GetWindowDisplayIndex(window_), 0);
}

void DisplayWindow::fit_to_display() {
    if (!full_screen_) return;
    SDL_Rect bounds{};
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    // SDL may not know yet what an X server's monitor has become.
    if (const auto now = monitor_now_under(window_)) {
        if (now->w != width || now->h != height) cover(*now);
        return;
    }
    if (SDL_GetDisplayBounds(display(), &bounds) == 0 && (bounds.w != width || bounds.h != height))
        enter_full_screen(display());
}

void DisplayWindow::renderer_made() {
    if (on_x11_ && full_screen_) ask_full_screen(window_, true);
}

void DisplayWindow::enter_full_screen(int display) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(display, &bounds) != 0) return;
    cover(bounds);
}

void DisplayWindow::cover(const SDL_Rect& bounds) {
    // A window manager moves no full-screen window: it is let go first.
    say_full_screen(false);
    SDL_SetWindowResizable(window_, SDL_FALSE);
    SDL_SetWindowMinimumSize(window_, 1, 1);  // a display smaller than a window may be
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
    say_full_screen(true);
    SDL_ShowCursor(SDL_DISABLE);
    full_screen_ = true;
}

void DisplayWindow::enter_window(int display) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
    const Size desktop{usable.w, usable.h};
    const Size size = window_size_on(desktop, windowed_size_);
    const Size smallest = minimum_window_size(desktop);
    say_full_screen(false);
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowResizable(window_, SDL_TRUE);
    SDL_SetWindowMinimumSize(window_, smallest.width, smallest.height);
    SDL_SetWindowSize(window_, size.width, size.height);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    SDL_ShowCursor(SDL_ENABLE);
    full_screen_ = false;
}

void DisplayWindow::say_full_screen(bool full_screen) {
    if (on_x11_) {
        ask_full_screen(window_, full_screen);
    } else {
        SDL_SetWindowFullscreen(window_, full_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
}

void DisplayWindow::remember_window_size() {
    Size size;
    SDL_GetWindowSize(window_, &size.width, &size.height);
    windowed_size_ = size;
}

void DisplayWindow::toggle_full_screen() {
    if (full_screen_) {
        enter_window(display());
    } else {
        remember_window_size();
        enter_full_screen(display());
    }
}

void DisplayWindow::move_to_next_display() {
    const int displays = SDL_GetNumVideoDisplays();
    const int from = display();
    if (!full_screen_) remember_window_size();
    const std::optional<Pointer> pointer = pointer_over_full_screen(from);
    const auto go_to = [this](int to) {
        if (full_screen_) {
            enter_full_screen(to);
        } else {
            enter_window(to);
        }
    };
    // X screens of their own (one X display run as several) are displays
    // no window can move to: those are passed over, and where there is
    // none other the picture stays where it was.
    bool moved = false;
    for (int step = 1; step < displays && !moved; ++step) {
        const int next = (from + step) % displays;
        go_to(next);
        moved = display() == next;
    }
    if (!moved && displays > 1) go_to(from);
    if (moved && pointer) bring_pointer(*pointer, display());
}

// The pointer, hidden over the full-screen picture, goes with it to the
// other display: left behind, it would show there.
std::optional<DisplayWindow::Pointer> DisplayWindow::pointer_over_full_screen(int on) const {
    SDL_Rect bounds{};
    if (!full_screen_ || SDL_GetMouseFocus() != window_ || SDL_GetDisplayBounds(on, &bounds) != 0)
        return std::nullopt;
    Pointer pointer;
    SDL_GetGlobalMouseState(&pointer.x, &pointer.y);
    pointer.x -= bounds.x;
    pointer.y -= bounds.y;
    return pointer;
}

void DisplayWindow::bring_pointer(Pointer pointer, int to) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(to, &bounds) != 0) return;
    SDL_WarpMouseGlobal(bounds.x + std::clamp(pointer.x, 0, bounds.w - 1),
                        bounds.y + std::clamp(pointer.y, 0, bounds.h - 1));
}

}  // namespace platform::host::sdl
