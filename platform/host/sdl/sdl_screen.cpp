#include "host/sdl/sdl_screen.h"

#include <string>

#include "host/sdl/sdl_error.h"
#include "host/sdl/wayland/wayland_connection.h"
#include "host/sdl/x11/x11_focus.h"
#include "host/sdl/x11/x11_monitors.h"

namespace platform::host::sdl {

SdlScreen::SdlScreen(const HostOptions& options, watcher::GiveBackWatcher* watcher)
    : video_(options.video_driver),
      refresh_rate_(refresh_rate_of(options.display)),
      // For OpenGL from the start where the accelerated renderer will be used.
      window_(options, refresh_rate_ > 0),
      presentation_(options.presentation) {
    if (!open_picture_path())
        throw DisplayUnavailable("cannot draw on the display: " + sdl_error());
    guard_.emplace(window_.get());
    listen_for_monitor_changes(window_.get());
    if (options.vga_modes) vga_modes_ = vga_modes::make_vga_modes(window_.get(), watcher);
    // Keys are read by position; no input method may take them.
    SDL_StopTextInput();
}

SdlScreen::~SdlScreen() {
    // SDL's teardown would ask the X server about a window that is gone;
    // the process's exit closes the connection instead.
    if (guard_ && guard_->window_destroyed()) abandon_to_process_exit();
}

void SdlScreen::leave_to_process_exit() {
    // The desktop's mode is given back (or left to the watcher) while the
    // window is there to say which display it was.
    vga_modes_.reset();
    if (guard_ && guard_->window_destroyed()) return;  // the destructor sees to it
    // Nothing is torn down over a connection that is gone.
    if (connection_broken()) {
        abandon_to_process_exit();
        return;
    }
    if (window_.leave_screen_for_exit()) abandon_to_process_exit();
}

void SdlScreen::abandon_to_process_exit() {
    surface_.close();
    picture_.abandon();
    renderer_.abandon();
    window_.abandon();
    video_.leave_to_process_exit();
}

std::optional<std::string> SdlScreen::connection_broken() const {
    return broken_wayland_connection(window_.get());
}

bool SdlScreen::open_picture_path() {
    picture_display_ = window_.display();
    if (refresh_rate_ > 0 && renderer_.create(window_.get(), true) && !renderer_.is_software()) {
        surface_.close();
        return true;
    }
    renderer_.destroy();
    if (surface_.open(window_.get())) return true;
    // A window system that gives the window no pixels of its own: SDL's
    // renderer, whichever it can make.
    return renderer_.create(window_.get(), refresh_rate_ > 0);
}

void SdlScreen::present() {
    if (surface_.is_open()) {
        surface_.present();
    } else {
        renderer_.present();
    }
}

void SdlScreen::forget_picture() {
    surface_.forget_picture();
    picture_.forget_picture();
}

bool SdlScreen::holds_picture() const {
    return surface_.is_open() ? surface_.holds_picture() : picture_.holds_picture();
}

bool SdlScreen::reset_renderer() {
    picture_.release();
    surface_.close();
    const bool created = open_picture_path();
    if (guard_) guard_->watch(window_.get());
    window_.renderer_made();
    return created;
}

vga::Duration SdlScreen::refresh_period(vga::Duration fallback) const {
    if (refresh_rate_ <= 0) return fallback;
    return std::chrono::duration_cast<vga::Duration>(std::chrono::seconds{1}) / refresh_rate_;
}

bool SdlScreen::draw(const PresentRequest& frame) {
    // A new mode, full screen or not, or another display: the display's
    // signal follows, and the window with it.
    if (vga_modes_ &&
        vga_modes_->show(window_.full_screen() ? std::optional(frame.shape.mode) : std::nullopt) &&
        !window_moved())
        return false;
    if (surface_.is_open()) {
        const std::optional<Size> output = surface_.size();
        return output && surface_.draw(frame, place(*output, frame.shape));
    }
    Size output;
    if (SDL_GetRendererOutputSize(renderer_.get(), &output.width, &output.height) != 0)
        return false;
    return picture_.draw(renderer_.get(), frame, place(output, frame.shape));
}

// A display running the mode's own signal shows it as the monitor does:
// the whole display, pixel for pixel.
Placement SdlScreen::place(Size output, const PictureShape& shape) const {
    if (vga_modes_ && vga_modes_->carries(shape.mode))
        return {
            TextCellWidth::Nine, {shape.width, shape.height}, {0, 0, output.width, output.height}};
    return place_picture(output, shape, presentation_);
}

void SdlScreen::next_presentation() {
    presentation_ = host::next_presentation(presentation_);
}

void SdlScreen::take_focus_if_unmanaged() {
    if (window_.full_screen() && !window_manager_runs(window_.get()))
        SDL_SetWindowInputFocus(window_.get());
}

void SdlScreen::ask_for_focus() {
    if (window_.full_screen() && SDL_GetKeyboardFocus() != window_.get())
        SDL_RaiseWindow(window_.get());
}

void SdlScreen::window_refitted() {
    if (vga_modes_ && window_.full_screen()) vga_modes_->window_refitted();
}

bool SdlScreen::window_moved() {
    const int display = window_.display();
    refresh_rate_ = refresh_rate_of(display);
    if (vga_modes_) refresh_rate_ = vga_modes_->refresh_hz().value_or(refresh_rate_);
    if (display == picture_display_) return true;
    return reset_renderer();
}

bool SdlScreen::displays_changed() {
    window_.fit_to_display();
    window_refitted();
    return window_moved();
}

bool SdlScreen::toggle_full_screen() {
    window_.toggle_full_screen();
    window_refitted();
    return window_moved();
}

bool SdlScreen::move_to_next_display() {
    window_.move_to_next_display();
    window_refitted();
    return window_moved();
}

}  // namespace platform::host::sdl
