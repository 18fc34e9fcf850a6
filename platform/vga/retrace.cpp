#include "vga/retrace.h"

#include <algorithm>

namespace platform::vga {

void RetraceClock::set_timing(Duration frame_period, Duration retrace_length) {
    period_ = std::max(frame_period, Duration{1'000'000});
    length_ = std::clamp(retrace_length, Duration{1}, period_ / 2);
}

TimePoint RetraceClock::vblank_at_or_before(TimePoint now) const {
    auto since = now - anchor_;
    auto frames = since / period_;
    if (since.count() < 0 && since % period_ != Duration::zero()) --frames;  // floor
    return anchor_ + frames * period_;
}

TimePoint RetraceClock::next_vblank_after(TimePoint now) const {
    return vblank_at_or_before(now) + period_;
}

bool RetraceClock::in_retrace(TimePoint now) const {
    return now - vblank_at_or_before(now) < length_;
}

}  // namespace platform::vga
