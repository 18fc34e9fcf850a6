// Whether the display paces the picture, or the host's clock must.
//
// With vsync a present returns when the display begins its vertical blank,
// and the program runs one pass per refresh of that display. A display can
// pace only when it offers vsync and says how often it refreshes: a virtual
// X server says nothing, and the waits it fakes are not a display's.
//
// A present that comes back at once found room in the driver's queue of
// frames; the next one, made at once, waits for the blank again. (Waiting
// for the clock instead would keep the queue from ever filling on a display
// faster than the mode.) A present held longer than two frames came back
// when the compositor took the picture at last: the program goes on from
// there, in the compositor's rhythm, rather than waiting on for the mode's
// clock. But some drivers grant vsync and never wait, and some hold every
// present far longer than a frame (a window no one can see on a compositor
// that stops asking for frames). After a few such presents in a row the
// host stops trusting the display and follows the adapter's own retrace
// clock, until the window is shown, restored or moved to another display,
// when it asks the display again. Where the compositor's frame callbacks
// say each frame was shown (Wayland, compositor_frames.h), they are what
// paces: SDL's present waits for the callback of the present before, so one
// that comes back at once was asked for at once (mutter does, now and
// then), and a held one is a slow compositor, not a hidden window. Neither
// hands the pacing to the clock, which would present frames the compositor
// never shows; a window no output shows is told by the callbacks instead.
//
// A window that is hidden or minimised is shown by no display at all: the
// clock paces it until it is shown again.
#pragma once

#include "vga/retrace.h"

namespace platform::host::sdl {

class PresentPacer {
  public:
    // Presents in a row that did not wait for a blank, or waited far too
    // long, before the clock takes over.
    static constexpr int kMissesBeforeClock = 6;
    // Frames a present may be held and still count as at a blank: a busy
    // machine's compositor or X server, late for its own frames, holds one
    // for two or three; one that stops asking for frames, for ten (SDL's
    // wait before it presents anyway).
    static constexpr int kHeldFrames = 4;

    explicit PresentPacer(bool display_can_pace) : trusted_(display_can_pace) {}

    bool display_paces() const { return trusted_ && !hidden_; }
    bool window_hidden() const { return hidden_; }

    // A present began at `start` and came back at `end`; the display's
    // previous vertical blank was at `previous`, and it refreshes every
    // `display_period`. True when the program goes on at `end`, as at a
    // vertical blank of the display; false when the host must wait for the
    // retrace clock's next one: the clock has taken over.
    bool returned_at_vblank(vga::TimePoint previous, vga::TimePoint start, vga::TimePoint end,
                            vga::Duration display_period);

    // Whether something else says each presented frame was shown.
    void set_frames_confirmed(bool confirmed) { frames_confirmed_ = confirmed; }

    // The window was shown, restored or moved: ask the display again.
    void trust_display(bool display_can_pace);
    // The window was hidden or minimised, or shown again.
    void set_window_hidden(bool hidden) { hidden_ = hidden; }

  private:
    bool trusted_;
    bool hidden_ = false;
    bool frames_confirmed_ = false;
    int misses_ = 0;
};

}  // namespace platform::host::sdl
