#include "host/console/blank_pacer.h"

#include <cmath>

namespace platform::host::console_host {

namespace {
// How far from a whole number of refreshes a display's own stamps may lie:
// the kernel stamps blanks to the microsecond, and a mode's period as
// computed from its pixel clock is off by far less than this over a few
// refreshes.
constexpr double kBeatTolerance = 0.125;
}  // namespace

void BlankPacer::reported(vga::TimePoint previous, vga::TimePoint at, vga::Duration period) {
    if (!trusted_ || period <= vga::Duration::zero()) return;
    const double refreshes =
        std::chrono::duration<double>(at - previous) / std::chrono::duration<double>(period);
    const double whole = std::round(refreshes);
    const bool on_beat = whole >= 1 && std::abs(refreshes - whole) <= kBeatTolerance;
    off_beat_[static_cast<size_t>(next_)] = !on_beat;
    next_ = (next_ + 1) % kReportsLookedAt;
    if (static_cast<int>(off_beat_.count()) >= kOffBeatBeforeClock) trusted_ = false;
}

}  // namespace platform::host::console_host
