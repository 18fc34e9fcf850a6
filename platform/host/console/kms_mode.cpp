/*
 * Turns a VGA signal description into a kernel mode structure, field by field, and works out from
 * any such structure how long one frame lasts.
 */
#include "host/console/kms_mode.h"

#include <cmath>
#include <cstdio>

#include "host/vga_modes/signal_timing.h"

namespace platform::host::console_host {

namespace {

using host::vga_modes::Polarity;
using host::vga_modes::Signal;

// An unspecified polarity yields 0, so neither the positive nor the negative flag is set for that
// sync.
uint32_t polarity_flags(Polarity polarity, uint32_t positive, uint32_t negative) {
    switch (polarity) {
        case Polarity::Positive:
            return positive;
        case Polarity::Negative:
            return negative;
        case Polarity::Unspecified:
            break;
    }
    return 0;
}

}  // namespace

drmModeModeInfo vga_mode_info(vga::Mode mode) {
    const Signal signal = host::vga_modes::vga_signal(mode);
    // Zeroed first, so fields not filled below hold 0; KmsScreen compares whole modes byte by
    // byte.
    drmModeModeInfo info{};
    info.clock = static_cast<uint32_t>(signal.clock_khz);
    info.hdisplay = static_cast<uint16_t>(signal.h_visible);
    info.hsync_start = static_cast<uint16_t>(signal.h_sync_start);
    info.hsync_end = static_cast<uint16_t>(signal.h_sync_end);
    info.htotal = static_cast<uint16_t>(signal.h_total);
    info.vdisplay = static_cast<uint16_t>(signal.v_visible);
    info.vsync_start = static_cast<uint16_t>(signal.v_sync_start);
    info.vsync_end = static_cast<uint16_t>(signal.v_sync_end);
    info.vtotal = static_cast<uint16_t>(signal.v_total);
    info.vrefresh = static_cast<uint32_t>(std::lround(host::vga_modes::refresh_hz(signal)));
    info.flags = polarity_flags(signal.h_sync, DRM_MODE_FLAG_PHSYNC, DRM_MODE_FLAG_NHSYNC) |
                 polarity_flags(signal.v_sync, DRM_MODE_FLAG_PVSYNC, DRM_MODE_FLAG_NVSYNC);
    info.type = DRM_MODE_TYPE_USERDEF;
    std::snprintf(info.name, sizeof info.name, "%dx%d", signal.h_visible, signal.v_visible);
    return info;
}

vga::Duration frame_period(const drmModeModeInfo& mode) {
    // Blanking counts too, hence the totals. With 800 x 449 totals and a clock of 25175, 359200
    // pixels give 14268123 ns, about 70 Hz. The widening comes before the products, since 359200 *
    // 10^6 would not fit in 32 bits.
    const long long pixels = static_cast<long long>(mode.htotal) * mode.vtotal;
    if (mode.clock == 0 || pixels == 0) return vga::Duration{16'666'667};
    // clock is in kHz: a pixel lasts 10^6 / clock nanoseconds.
    return vga::Duration{pixels * 1'000'000 / mode.clock};
}

}  // namespace platform::host::console_host
