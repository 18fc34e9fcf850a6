// The real host: the adapter on an SDL2 window, full screen by default.
//
// Pacing: where the display's vsync really waits, every present returns at
// the display's vertical blank and the program runs one pass per refresh of
// the display showing it, also after the picture moved to a display of
// another rate. Where it does not (see PresentPacer), and while the window
// is hidden or minimised, the host sleeps until the next vertical blank of
// the adapter's retrace clock, on absolute deadlines, so the passes keep the
// mode's own rate without drift; a hidden window is not drawn at all. On
// Wayland, where no event says a window is hidden, the compositor's frame
// callbacks say it (compositor_frames.h).
// Nothing spins: waiting is sleeping, in the kernel or in SDL's event wait.
//
// Input: keys become BIOS words (key_translation.h); closing the window is
// the power switch; Alt+Enter, Alt+Shift+Enter and Alt+S are the host's own
// (host/key_meaning.h).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "host/host.h"
#include "host/options/host_options.h"
#include "host/sdl/present_pacer.h"
#include "host/sdl/sdl_screen.h"
#include "host/sdl/wayland/compositor_frames.h"

namespace platform::host::sdl {

class SdlHost final : public Host {
  public:
    // Throws DisplayUnavailable when no display can be opened. `watcher`
    // gives the desktop's mode back after the VGA's (see SdlScreen).
    explicit SdlHost(const HostOptions& options, vga_modes::DesktopWatcher* watcher = nullptr);

    TimePoint now() override;
    void sleep_until(TimePoint t) override;
    TimePoint present_at_vblank(const PresentRequest& frame) override;
    void poll_events(EventSink& sink) override;
    void wait_events(const PresentRequest& frame, EventSink& sink,
                     std::optional<TimePoint> wake_at) override;
    void wake() override;

    // The process ends next: the picture leaves the screen at once, and
    // what SDL would tear down waiting on the display is left to the
    // process's exit. Then only the destructor is called.
    void leave_to_process_exit() { screen_.leave_to_process_exit(); }

  private:
    // Each returns true when something reached the program (or a wake came).
    bool handle(const SDL_Event& event, EventSink& sink);
    bool handle_key(const SDL_KeyboardEvent& key, EventSink& sink);
    void handle_window(const SDL_WindowEvent& window, EventSink& sink, bool& for_program);
    bool deliver_display_lost(EventSink& sink);
    // Displays came, went or changed their mode: full screen is fitted again.
    bool displays_changed();

    bool draw(const PresentRequest& frame);
    // The renderer waits for vertical blanks exactly when the display paces.
    void follow_pacing() { screen_.set_vsync(pacer_.display_paces()); }
    void trust_display() {
        pacer_.trust_display(screen_.can_pace());
        follow_pacing();
    }
    void display_lost(const std::string& what);
    // The compositor shows the window again after it counted as hidden.
    void shown_again();

    SdlScreen screen_;
    PresentPacer pacer_;
    CompositorFrames frames_;
    uint32_t wake_event_;
    bool needs_present_ = false;  // an expose, a resize or a lost texture
    std::string display_lost_;
};

}  // namespace platform::host::sdl
