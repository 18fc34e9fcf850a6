// The vertical-retrace clock behind bit 3 of input status register 1.
//
// Time is the adapter's own: the host says when the display began a vertical
// blank, and later retraces follow at the frame period from there. The
// clock never reads a wall clock, so it is exact under a virtual one.
#pragma once

#include <chrono>

namespace platform::vga {

using TimePoint = std::chrono::steady_clock::time_point;
using Duration = std::chrono::nanoseconds;

class RetraceClock {
  public:
    void set_timing(Duration frame_period, Duration retrace_length);
    Duration frame_period() const { return period_; }
    Duration retrace_length() const { return length_; }

    // The display began a vertical blank at `t`.
    void vblank_at(TimePoint t) { anchor_ = t; }
    TimePoint last_known_vblank() const { return anchor_; }

    // Start of the retrace at or before `now`, and the next one after it.
    TimePoint vblank_at_or_before(TimePoint now) const;
    TimePoint next_vblank_after(TimePoint now) const;

    bool in_retrace(TimePoint now) const;
    // End of the retrace pulse that began at or before `now`.
    TimePoint retrace_end(TimePoint now) const { return vblank_at_or_before(now) + length_; }

  private:
    Duration period_{16'683'000};
    Duration length_{63'555};
    TimePoint anchor_{};
};

}  // namespace platform::vga
