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

// Vertical blanks: one began at `last`, and they follow every `period`.
struct BlankSchedule {
    TimePoint last{};
    Duration period{16'683'000};

    // The blank at or before `t` (also before `last`), and the one after it.
    TimePoint at_or_before(TimePoint t) const {
        const Duration since = t - last;
        auto frames = since / period;
        if (since.count() < 0 && since % period != Duration::zero()) --frames;  // floor
        return last + frames * period;
    }
    TimePoint next_after(TimePoint t) const { return at_or_before(t) + period; }
};

class RetraceClock {
  public:
    void set_timing(Duration frame_period, Duration retrace_length);
    Duration frame_period() const { return blanks_.period; }
    Duration retrace_length() const { return length_; }

    // The display began a vertical blank at `t`.
    void vblank_at(TimePoint t) { blanks_.last = t; }
    TimePoint last_known_vblank() const { return blanks_.last; }
    const BlankSchedule& blanks() const { return blanks_; }

    // Start of the retrace at or before `now`, and the next one after it.
    TimePoint vblank_at_or_before(TimePoint now) const { return blanks_.at_or_before(now); }
    TimePoint next_vblank_after(TimePoint now) const { return blanks_.next_after(now); }

    bool in_retrace(TimePoint now) const;
    // End of the retrace pulse that began at or before `now`.
    TimePoint retrace_end(TimePoint now) const { return vblank_at_or_before(now) + length_; }

  private:
    BlankSchedule blanks_;
    Duration length_{63'555};
};

}  // namespace platform::vga
