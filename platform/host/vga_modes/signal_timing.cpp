/*
 * Computes a signal's frame rate, compares two signals and words one for messages. describe()
 * takes its rate from refresh_hz(), while same_signal() compares the raw timings and never the
 * rate.
 */
#include "host/vga_modes/signal_timing.h"

#include <cmath>
#include <cstdio>

namespace platform::host::vga_modes {

double refresh_hz(const Signal& signal) {
    // Blanking counts too: 900 x 449 is 404'100 pixels a frame, and 28'322 kHz over that is 70.09
    // Hz. Empty totals give 0 instead of a division by zero.
    const double pixels = static_cast<double>(signal.h_total) * signal.v_total;
    return pixels > 0 ? signal.clock_khz * 1000.0 / pixels : 0.0;
}

bool same_signal(const Signal& listed, const Signal& wanted) {
    constexpr double kClockTolerance = 0.005;
    // All but the clock must be equal. For 25'175 kHz the tolerance is 125.875, so 25'200 matches
    // and 25'301 doesn't.
    return !listed.interlaced_or_doubled && listed.h_visible == wanted.h_visible &&
           listed.h_sync_start == wanted.h_sync_start && listed.h_sync_end == wanted.h_sync_end &&
           listed.h_total == wanted.h_total && listed.v_visible == wanted.v_visible &&
           listed.v_sync_start == wanted.v_sync_start && listed.v_sync_end == wanted.v_sync_end &&
           listed.v_total == wanted.v_total && listed.h_sync == wanted.h_sync &&
           listed.v_sync == wanted.v_sync &&
           std::abs(listed.clock_khz - wanted.clock_khz) <= wanted.clock_khz * kClockTolerance;
}

std::string describe(const Signal& signal) {
    char text[64];
    std::snprintf(text, sizeof text, "%dx%d at %.2f Hz", signal.h_visible, signal.v_visible,
                  refresh_hz(signal));
    return text;
}

}  // namespace platform::host::vga_modes
