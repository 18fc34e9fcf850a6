// When the SDL host shows a picture, and how it waits for the next one.
//
// Where the display's vsync really waits, every present returns at the
// display's vertical blank and the program runs one pass per refresh of the
// display showing it, also after the picture moved to a display of another
// rate. A picture that stands still is presented once: until it changes
// the passes sleep on the mode's own clock, and nothing is drawn. Where it does not (see
// PresentPacer), and while the window is hidden or minimised, the host sleeps until the next
// vertical blank of the adapter's retrace clock, on absolute deadlines, so the passes keep the
// mode's own rate without drift; a hidden window is not drawn at all. On
// Wayland, where no event says a window is hidden, the compositor's frame
// callbacks say it (compositor_frames.h); and a full-screen window there
// asks for the keyboard focus once its picture is up, after each move,
// since a compositor need not give it to a window on another output.
// Nothing spins: waiting is sleeping, in the kernel or in SDL's event wait.
#pragma once

#include "host/host.h"
#include "host/sdl/display_loss.h"
#include "host/sdl/present_pacer.h"
#include "host/sdl/sdl_screen.h"
#include "host/sdl/wayland/compositor_frames.h"

namespace platform::host::sdl {

class SdlPacing {
  public:
    SdlPacing(SdlScreen& screen, DisplayLoss& loss);

    static TimePoint now();
    // On an absolute deadline, so a late wake-up is not carried into the
    // next frame.
    static void sleep_until(TimePoint t);

    // Host::present_at_vblank.
    TimePoint present_at_vblank(const PresentRequest& frame);
    // While the program waits for a key: draws `frame` where it changed or
    // the window needs it drawn again, if anyone can see it.
    void show_while_idle(const PresentRequest& frame);

    // A hidden Wayland window, whose compositor must be asked now and then
    // whether it shows it again: nothing else says so.
    bool watching_hidden_window() const { return pacer_.window_hidden() && frames_.active(); }
    bool needs_present() const { return needs_present_; }

    // What happened to the window, from its events.
    void window_hidden();
    void window_shown();
    // The window went full screen or back, to another display, or the
    // displays changed: the display is asked again whether it paces.
    void display_changed();
    // A new renderer replaced a lost one.
    void renderer_replaced();
    // An expose, a resize, a lost texture or a new presentation: the
    // picture goes up again at the next chance.
    void redraw() { needs_present_ = true; }

  private:
    // The three ways of waiting for a blank.
    TimePoint skip_while_hidden(const PresentRequest& frame);
    TimePoint present_paced_by_display(const PresentRequest& frame);
    TimePoint present_paced_by_clock(const PresentRequest& frame);

    bool draw(const PresentRequest& frame);
    void present();
    // The renderer waits for vertical blanks exactly when the display paces.
    void follow_pacing() { screen_.set_vsync(pacer_.display_paces()); }
    void trust_display();

    SdlScreen& screen_;
    DisplayLoss& loss_;
    PresentPacer pacer_;
    CompositorFrames frames_;
    bool needs_present_ = false;
    bool focus_wanted_ = true;
};

}  // namespace platform::host::sdl
