/*
 * Sets the retrace timing and tests whether a moment lies within the pulse.
 */
#include "vga/retrace.h"

#include <algorithm>

namespace platform::vga {

void RetraceClock::set_timing(Duration frame_period, Duration retrace_length) {
    // At least 1 ms, as at_or_before divides by it.
    blanks_.period = std::max(frame_period, Duration{1'000'000});
    length_ = std::clamp(retrace_length, Duration{1}, blanks_.period / 2);
}

bool RetraceClock::in_retrace(TimePoint now) const {
    return now - vblank_at_or_before(now) < length_;
}

}  // namespace platform::vga
