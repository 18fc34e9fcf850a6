#include "host/sdl/display_window.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "host/sdl/display_areas.h"
#include "host/sdl/display_unavailable.h"
#include "host/sdl/sdl_error.h"
#include "host/sdl/x11/x11_exit.h"
#include "host/sdl/x11/x11_full_screen.h"
#include "host/sdl/x11/x11_icon.h"
#include "host/sdl/x11/x11_monitors.h"

namespace platform::host::sdl {

int refresh_rate_of(int display) {
    SDL_DisplayMode mode{};
    return SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
}

namespace {

DisplayUnavailable no_such_display(const HostOptions& options, size_t displays) {
    return DisplayUnavailable("there is no display " + display_number(options) + " (" +
                              std::to_string(displays) +
                              (displays == 1 ? " is connected)" : " are connected)"));
}

}  // namespace

DisplayWindow::DisplayWindow(const HostOptions& options, bool for_opengl)
    : full_screen_(!options.start_in_window) {
    std::vector<DisplayArea> displays = displays_for(nullptr).areas;
    if (displays.empty()) throw DisplayUnavailable("cannot open a display: " + sdl_error());
    // On an X server the window is made hidden: its connection tells the
    // monitors, which may be more or fewer than SDL's displays, and it is
    // placed on the one asked for and shown once the window manager can
    // find it marked full screen. Elsewhere SDL's displays are the ones.
    on_x11_ = std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0;
    if (!on_x11_ && options.display >= static_cast<int>(displays.size()))
        throw no_such_display(options, displays.size());
    const int display = std::min(options.display, static_cast<int>(displays.size()) - 1);
    if (SDL_RectEmpty(&displays[display].bounds))
        throw DisplayUnavailable("cannot open a display: " + sdl_error());
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (for_opengl ? SDL_WINDOW_OPENGL : 0);
    SDL_Rect at = displays[display].bounds;
    Size smallest{1, 1};
    if (full_screen_) {
        flags |=
            SDL_WINDOW_BORDERLESS | (on_x11_ ? SDL_WINDOW_HIDDEN : SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        const SDL_Rect& usable = displays[display].usable;
        const Size size = window_size_on({usable.w, usable.h}, std::nullopt);
        smallest = minimum_window_size({usable.w, usable.h});
        flags |= SDL_WINDOW_RESIZABLE | (on_x11_ ? SDL_WINDOW_HIDDEN : 0);
        at = {static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display)),
              static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display)), size.width, size.height};
    }
    window_ = SDL_CreateWindow("testpat", at.x, at.y, at.w, at.h, flags);
    if (window_ == nullptr && (flags & SDL_WINDOW_OPENGL))
        window_ = SDL_CreateWindow("testpat", at.x, at.y, at.w, at.h, flags & ~SDL_WINDOW_OPENGL);
    if (window_ == nullptr) throw DisplayUnavailable("cannot open a window: " + sdl_error());
    SDL_SetWindowMinimumSize(window_, smallest.width, smallest.height);
    on_x11_ = on_x11_ && on_x11(window_);
    if (on_x11_) {
        displays = displays_for(window_).areas;
        if (options.display >= static_cast<int>(displays.size())) {
            SDL_DestroyWindow(window_);
            window_ = nullptr;
            throw no_such_display(options, displays.size());
        }
        place_before_shown(displays[options.display]);
        set_window_icon(window_);
        if (full_screen_) mark_full_screen_before_shown(window_);
    }
    if (flags & SDL_WINDOW_HIDDEN) SDL_ShowWindow(window_);
    // The pointer would stand in the picture; a window keeps it.
    if (full_screen_) SDL_ShowCursor(SDL_DISABLE);
}

void DisplayWindow::place_before_shown(const DisplayArea& display) {
    if (full_screen_) {
        SDL_SetWindowPosition(window_, display.bounds.x, display.bounds.y);
        SDL_SetWindowSize(window_, display.bounds.w, display.bounds.h);
        return;
    }
    const Size usable{display.usable.w, display.usable.h};
    const Size size = window_size_on(usable, std::nullopt);
    const Size smallest = minimum_window_size(usable);
    SDL_SetWindowMinimumSize(window_, smallest.width, smallest.height);
    SDL_SetWindowSize(window_, size.width, size.height);
    SDL_SetWindowPosition(window_, display.bounds.x + (display.bounds.w - size.width) / 2,
                          display.bounds.y + (display.bounds.h - size.height) / 2);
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

int DisplayWindow::display_among(const Displays& displays) const {
    // SDL knows which of its own the window is on, also where the window's
    // place is its own secret (Wayland).
    if (!displays.monitors) return std::min(display(), static_cast<int>(displays.areas.size()) - 1);
    SDL_Rect at{};
    SDL_GetWindowPosition(window_, &at.x, &at.y);
    SDL_GetWindowSize(window_, &at.w, &at.h);
    return display_holding(displays.areas, at);
}

void DisplayWindow::fit_to_display() {
    if (!full_screen_) return;
    SDL_Rect now{};
    SDL_GetWindowPosition(window_, &now.x, &now.y);
    SDL_GetWindowSize(window_, &now.w, &now.h);
    // The monitors as the X server has them now.
    if (const Displays displays = displays_for(window_); displays.monitors) {
        const SDL_Rect& bounds = displays.areas[display_among(displays)].bounds;
        if (!SDL_RectEquals(&bounds, &now)) refit(bounds);
        return;
    }
    // SDL may not know yet what an X server's monitor has become.
    if (const auto crtc = monitor_now_under(window_)) {
        if (crtc->w != now.w || crtc->h != now.h) refit(*crtc);
        return;
    }
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(display(), &bounds) == 0 && (bounds.w != now.w || bounds.h != now.h))
        refit(bounds);
}

// The display changed, not the user's mind: the window stays where it
// stands among the others (x11_full_screen.h).
void DisplayWindow::refit(const SDL_Rect& bounds) {
    if (!on_x11_) {
        cover(bounds);
        return;
    }
    say_full_screen(false);
    fit_in_place(window_, bounds);
    say_full_screen(true);
}

void DisplayWindow::renderer_made() {
    if (!on_x11_) return;
    set_window_icon(window_);
    if (full_screen_) ask_full_screen(window_, true);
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

void DisplayWindow::enter_window(const DisplayArea& display) {
    const Size desktop{display.usable.w, display.usable.h};
    const Size size = window_size_on(desktop, windowed_size_);
    const Size smallest = minimum_window_size(desktop);
    say_full_screen(false);
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowResizable(window_, SDL_TRUE);
    SDL_SetWindowMinimumSize(window_, smallest.width, smallest.height);
    SDL_SetWindowSize(window_, size.width, size.height);
    SDL_SetWindowPosition(window_, display.bounds.x + (display.bounds.w - size.width) / 2,
                          display.bounds.y + (display.bounds.h - size.height) / 2);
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
    const Displays displays = displays_for(window_);
    if (displays.areas.empty()) return;
    const DisplayArea& here = displays.areas[display_among(displays)];
    if (full_screen_) {
        enter_window(here);
    } else {
        remember_window_size();
        cover(here.bounds);
    }
}

void DisplayWindow::move_to_next_display() {
    const Displays displays = displays_for(window_);
    const int count = static_cast<int>(displays.areas.size());
    if (count == 0) return;
    const int from = display_among(displays);
    if (!full_screen_) remember_window_size();
    const std::optional<Pointer> pointer = pointer_over_full_screen(displays.areas[from].bounds);
    const auto go_to = [&](int to) {
        if (full_screen_) {
            cover(displays.areas[to].bounds);
        } else {
            enter_window(displays.areas[to]);
        }
    };
    // X screens of their own (one X display run as several) are displays
    // no window can move to: those are passed over, and where there is
    // none other the picture stays where it was.
    bool moved = false;
    for (int step = 1; step < count && !moved; ++step) {
        const int next = (from + step) % count;
        go_to(next);
        moved = display_among(displays) == next;
        if (moved && pointer) bring_pointer(*pointer, displays.areas[next].bounds);
    }
    if (!moved && count > 1) go_to(from);
}

// The pointer, hidden over the full-screen picture, goes with it to the
// other display: left behind, it would show there.
std::optional<DisplayWindow::Pointer> DisplayWindow::pointer_over_full_screen(
    const SDL_Rect& on) const {
    if (!full_screen_ || SDL_GetMouseFocus() != window_) return std::nullopt;
    Pointer pointer;
    SDL_GetGlobalMouseState(&pointer.x, &pointer.y);
    pointer.x -= on.x;
    pointer.y -= on.y;
    return pointer;
}

void DisplayWindow::bring_pointer(Pointer pointer, const SDL_Rect& to) {
    SDL_WarpMouseGlobal(to.x + std::clamp(pointer.x, 0, to.w - 1),
                        to.y + std::clamp(pointer.y, 0, to.h - 1));
}

}  // namespace platform::host::sdl
