// Whether the display paces the picture, or the host's clock must.
//
// With vsync a present returns when the display begins its vertical blank,
// and the program runs one pass per refresh of that display. A display can
// pace only when it offers vsync and says how often it refreshes: a virtual
// X server says nothing, and the waits it fakes are not a display's. Some
// that do say grant vsync and then do not wait (some drivers, a hidden or
// minimised window): a present that comes back well before a frame period
// has passed since the previous blank did not wait. After a few of those in
// a row the host stops trusting the display and follows the adapter's own
// retrace clock, until the window is shown, restored or moved to another
// display, when it asks the display again.
#pragma once

#include "vga/retrace.h"

namespace platform::host::sdl {

class PresentPacer {
  public:
    // Presents that did not wait, in a row, before the clock takes over.
    static constexpr int kQuickPresentsBeforeClock = 6;

    explicit PresentPacer(bool display_can_pace) : display_paces_(display_can_pace) {}

    bool display_paces() const { return display_paces_; }

    // A present began at `start` and came back at `end`; the display's
    // previous vertical blank was at `previous`, and it refreshes every
    // `display_period`. True when `end` is a vertical blank of the display;
    // false when the host must wait for the retrace clock's next one.
    bool returned_at_vblank(vga::TimePoint previous, vga::TimePoint start, vga::TimePoint end,
                            vga::Duration display_period);

    // The window was shown, restored or moved: ask the display again.
    void trust_display(bool display_can_pace);

  private:
    bool display_paces_;
    int quick_presents_ = 0;
};

}  // namespace platform::host::sdl
