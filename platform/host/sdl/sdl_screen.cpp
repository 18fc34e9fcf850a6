#include "host/sdl/sdl_screen.h"

#include <string>

#include "host/sdl/sdl_error.h"

namespace platform::host::sdl {

SdlScreen::SdlScreen()
    : refresh_rate_(refresh_rate_of(0)),
      // For OpenGL from the start where the accelerated renderer will be used.
      window_(refresh_rate_ > 0) {
    if (!create_renderer()) throw DisplayUnavailable("cannot draw on the display: " + sdl_error());
    guard_.emplace(window_.get());
    // Keys are read by position; no input method may take them.
    SDL_StopTextInput();
}

SdlScreen::~SdlScreen() {
    // SDL's teardown would ask the X server about a window that is gone;
    // the process's exit closes the connection instead.
    if (guard_ && guard_->window_destroyed()) abandon_to_process_exit();
}

void SdlScreen::leave_to_process_exit() {
    if (guard_ && guard_->window_destroyed()) return;  // the destructor sees to it
    if (window_.leave_screen_for_exit()) abandon_to_process_exit();
}

void SdlScreen::abandon_to_process_exit() {
    picture_.abandon();
    renderer_.abandon();
    window_.abandon();
    video_.leave_to_process_exit();
}

bool SdlScreen::create_renderer() {
    return renderer_.create(window_.get(), window_.display(), refresh_rate_ > 0);
}

bool SdlScreen::reset_renderer() {
    picture_.release();
    const bool created = create_renderer();
    if (guard_) guard_->watch(window_.get());
    window_.renderer_made();
    return created;
}

vga::Duration SdlScreen::refresh_period(vga::Duration fallback) const {
    if (refresh_rate_ <= 0) return fallback;
    return std::chrono::duration_cast<vga::Duration>(std::chrono::seconds{1}) / refresh_rate_;
}

bool SdlScreen::window_moved() {
    const int display = window_.display();
    refresh_rate_ = refresh_rate_of(display);
    if (display == renderer_.display()) return true;
    return reset_renderer();
}

bool SdlScreen::displays_changed() {
    window_.fit_to_display();
    return window_moved();
}

bool SdlScreen::toggle_full_screen() {
    window_.toggle_full_screen();
    return window_moved();
}

bool SdlScreen::move_to_next_display() {
    window_.move_to_next_display();
    return window_moved();
}

}  // namespace platform::host::sdl
