// The signal a VGA sends a monitor in each of the adapter's modes, and when
// a mode a display lists is that signal.
//
// A monitor of the time knows the mode by its line and frame rates and, for
// the vertical size, by the sync polarities (350, 400 and 480 lines each
// have their own pair), so a display gives "the VGA's signal" only with the
// same visible area, blanking, sync positions and polarities. The pixel
// clock may differ by the half per cent the VESA timing standard allows: a
// display's list keeps clocks in whole kilohertz, and EDID's established
// 720x400 at 70 Hz says 28.320 MHz for the VGA's 28.322.
#pragma once

#include <cstdint>
#include <string>

#include "vga/video_mode.h"

namespace platform::host::vga_modes {

enum class Polarity : uint8_t { Negative, Positive, Unspecified };

struct Signal {
    long clock_khz = 0;
    int h_visible = 0, h_sync_start = 0, h_sync_end = 0, h_total = 0;
    int v_visible = 0, v_sync_start = 0, v_sync_end = 0, v_total = 0;
    Polarity h_sync = Polarity::Unspecified;
    Polarity v_sync = Polarity::Unspecified;
    bool interlaced_or_doubled = false;  // never the VGA's
};

constexpr Signal vga_signal(vga::Mode mode) {
    using enum Polarity;
    switch (mode) {
        case vga::Mode::Text80x25:
            return {28'322, 720, 738, 846, 900, 400, 412, 414, 449, Negative, Positive};
        case vga::Mode::Graphics640x350:
            return {25'175, 640, 656, 752, 800, 350, 387, 389, 449, Positive, Negative};
        case vga::Mode::Graphics640x480:
            break;
    }
    return {25'175, 640, 656, 752, 800, 480, 490, 492, 525, Negative, Negative};
}

double refresh_hz(const Signal& signal);

// Whether a display's mode `listed` sends the signal `wanted`.
bool same_signal(const Signal& listed, const Signal& wanted);

// "720x400 at 70.09 Hz", for messages.
std::string describe(const Signal& signal);

}  // namespace platform::host::vga_modes
