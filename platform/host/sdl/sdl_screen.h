// The SDL side of showing the adapter: the video subsystem, one window (full
// screen or not), its renderer, and a streaming texture that keeps the last
// picture scanned out, so an expose or a resize is drawn again without
// asking the adapter.
//
// Full screen is the desktop's own mode: a borderless window made exactly the
// size of the display, which covers it with or without a window manager.
// The mouse pointer is hidden there. A window keeps the size the user gave
// it while it fits the display it is on.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "host/host.h"
#include "host/picture_scaler.h"
#include "host/placement.h"
#include "host/presentation.h"
#include "host/sdl/host_options.h"
#include "host/sdl/vga_modes/vga_modes.h"
#include "host/sdl/x11_window_guard.h"

namespace platform::host::sdl {

// No display could be opened; what() is one line for a person.
class DisplayUnavailable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class SdlScreen {
  public:
    // Opens the video subsystem and a window on the display `options`
    // name, full screen unless they ask for a window. Throws
    // DisplayUnavailable, also when there is no such display. With the
    // VGA's modes asked for, `watcher` (if any) gives the desktop's mode
    // back after the process has gone.
    explicit SdlScreen(const HostOptions& options, vga_modes::DesktopWatcher* watcher = nullptr);
    ~SdlScreen();
    SdlScreen(const SdlScreen&) = delete;
    SdlScreen& operator=(const SdlScreen&) = delete;

    // Puts `frame` in the back buffer: scanned afresh when it changed or the
    // texture does not hold it. False, with SDL's error, on failure.
    bool draw(const PresentRequest& frame);
    void present() { SDL_RenderPresent(renderer_); }
    // The texture's content was lost (render targets or device reset).
    void forget_picture() { holds_picture_ = false; }
    bool holds_picture() const { return holds_picture_; }
    // The renderer was lost: make a new one. False when that fails.
    bool reset_renderer();

    // Whether presents can wait for the display's vertical blank: the
    // renderer offers vsync and the display says how often it refreshes.
    bool can_pace() const { return vsync_ && refresh_rate_ > 0; }
    // Presents wait for the vertical blank, or return at once.
    void set_vsync(bool on);
    // The refresh period of the display showing the window, or `fallback`
    // when the display does not say.
    vga::Duration refresh_period(vga::Duration fallback) const;
    // The window moved, perhaps to another display. A renderer waits for
    // the blanks of the display it was made on, so another display gets a
    // new one. False when that fails.
    bool window_moved();
    // Displays came, went or changed: a full-screen window is fitted again.
    bool displays_changed();

    // Whether `event` says the window was destroyed from outside.
    bool destroyed_by(const SDL_Event& event) { return guard_ && guard_->destroyed_by(event); }

    bool full_screen() const { return full_screen_; }
    SDL_Window* window() const { return window_; }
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
    // SDL's video subsystem, for the life of the screen.
    class Video {
      public:
        Video();
        ~Video();
        Video(const Video&) = delete;
        Video& operator=(const Video&) = delete;
        // SDL's teardown would ask the X server about a window that is
        // gone; the process's exit closes the connection instead.
        void leave_to_process_exit() { quit_ = false; }

      private:
        bool quit_ = true;
    };

    bool create_renderer();
    bool make_texture(int width, int height);
    int current_display() const;
    void enter_full_screen(int display);
    void enter_window(int display);
    void remember_window_size();

    Video video_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int texture_width_ = 0;
    int texture_height_ = 0;
    Presentation presentation_;
    PictureScaler scaler_;
    // What the texture holds: the picture of this shape, laid so.
    PictureShape held_shape_;
    Placement held_placement_;
    bool holds_picture_ = false;
    bool vsync_ = false;     // offered by the renderer
    bool vsync_on_ = false;  // asked of it now
    bool full_screen_ = true;
    std::optional<Size> windowed_size_;
    int refresh_rate_ = 0;  // Hz, 0 when unknown
    int renderer_display_ = 0;
    // Made once the renderer is, which may have put up a new native window.
    std::optional<X11WindowGuard> guard_;
    // The display switched to each mode's own signal, when asked for; gone
    // first, while SDL's connection to the display stands.
    std::unique_ptr<vga_modes::VgaModes> vga_modes_;
};

}  // namespace platform::host::sdl
