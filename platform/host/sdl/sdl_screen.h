// The SDL side of showing the picture: the video subsystem, one window on
// one of the displays, and the one buffer the picture is kept in, so that
// an expose or a resize draws it again without asking the machine. A
// display that can pace presents gets a renderer with vsync and the picture
// in its streaming texture; any other, the window's own pixels (no
// renderer: nothing there could wait for a blank, and nothing need copy the
// picture again). Each is a file of its own; this ties them together.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "host/host.h"
#include "host/options/host_options.h"
#include "host/placement.h"
#include "host/presentation.h"
#include "host/sdl/display_unavailable.h"
#include "host/sdl/display_window.h"
#include "host/sdl/picture_texture.h"
#include "host/sdl/video_subsystem.h"
#include "host/sdl/window_renderer.h"
#include "host/sdl/window_surface.h"
#include "host/sdl/x11/x11_window_guard.h"
#include "host/vga_modes/vga_modes.h"

namespace platform::host::sdl {

class SdlScreen {
  public:
    // Opens the video subsystem and a window on the display `options`
    // name, full screen unless they ask for a window, the picture laid as
    // they say. Throws DisplayUnavailable, also when there is no such
    // display. With the VGA's modes asked for, `watcher` (if any) gives the
    // desktop's mode back after the process has gone.
    explicit SdlScreen(const HostOptions& options, watcher::GiveBackWatcher* watcher = nullptr);
    ~SdlScreen();
    SdlScreen(const SdlScreen&) = delete;
    SdlScreen& operator=(const SdlScreen&) = delete;

    // Puts `frame` in the buffer shown next: scanned afresh when it changed
    // or the buffer does not hold it. False, with SDL's error, on failure.
    bool draw(const PresentRequest& frame);
    void present();
    // The buffer's content was lost (render targets or device reset, a new
    // window size).
    void forget_picture();
    bool holds_picture() const;
    // The window was exposed or shown again: the next present puts all of
    // it up, not only the picture.
    void window_exposed() { surface_.show_whole(); }
    // The renderer or the window's pixels were lost: the way to the screen
    // is made anew. False when that fails.
    bool reset_renderer();

    // Whether presents can wait for the display's vertical blank: the
    // renderer offers vsync and the display says how often it refreshes.
    bool can_pace() const { return renderer_.offers_vsync() && refresh_rate_ > 0; }
    // Presents wait for the vertical blank, or return at once.
    void set_vsync(bool on) { renderer_.set_vsync(on); }
    // The refresh period of the display showing the window, or `fallback`
    // when the display does not say.
    vga::Duration refresh_period(vga::Duration fallback) const;
    // The window moved, perhaps to another display. A renderer waits for
    // the blanks of the display it was made on, so another display gets a
    // new one. False when that fails.
    bool window_moved();
    // Displays came, went or changed: a full-screen window is fitted again.
    bool displays_changed();

    // The window was mapped or exposed: full screen where no window manager
    // runs, it takes the keyboard focus itself (x11_focus.h).
    void take_focus_if_unmanaged();

    // Where the window system's connection has broken, what broke (SDL
    // reports it as a quit); nullopt while it holds.
    std::optional<std::string> connection_broken() const;

    // Full screen without the keyboard focus, the window asks the
    // compositor for it (on Wayland through xdg_activation_v1, where the
    // compositor offers it; it may refuse, or only mark the window urgent).
    void ask_for_focus();

    // Called when the display goes too suddenly for the run to unwind (see
    // X11WindowGuard), before the process ends; empty: nothing is.
    void before_sudden_end(std::function<void()> last_words) {
        if (guard_) guard_->before_connection_lost_exit(std::move(last_words));
    }

    // Whether `event` says the window was destroyed from outside.
    bool destroyed_by(const SDL_Event& event) { return guard_ && guard_->destroyed_by(event); }

    // The process ends next: the picture leaves the screen at once, and
    // where that can be done faster than SDL's teardown, that is left to
    // the process's exit (x11_exit.h). Then only the destructor is called.
    void leave_to_process_exit();

    bool full_screen() const { return window_.full_screen(); }
    SDL_Window* window() const { return window_.get(); }
    Presentation presentation() const { return presentation_; }
    // Fill, integer, stretch, and round again; the picture is laid anew at
    // the next draw.
    void next_presentation();
    // Where a picture of `shape` goes on an output of `output` pixels.
    Placement place(Size output, const PictureShape& shape) const;
    // Each false when a new renderer was needed and could not be made.
    bool toggle_full_screen();
    bool move_to_next_display();

  private:
    // The renderer where the display paces, else the window's pixels.
    bool open_picture_path();
    void abandon_to_process_exit();
    // The window was fitted to a display as SDL knows it.
    void window_refitted();

    // In the order they are made; each goes before the one it needs.
    VideoSubsystem video_;
    int refresh_rate_ = 0;  // Hz, 0 when unknown
    // Made once the renderer is, which may have put up a new native window;
    // kept until the window is gone.
    std::optional<X11WindowGuard> guard_;
    DisplayWindow window_;
    WindowRenderer renderer_;
    PictureTexture picture_;
    WindowSurface surface_;  // open where no renderer is
    // The display the way to the screen was made for: a renderer's presents
    // wait for that one's blanks.
    int picture_display_ = 0;
    Presentation presentation_;
    std::unique_ptr<vga_modes::VgaModes> vga_modes_;  // when asked for
};

}  // namespace platform::host::sdl
