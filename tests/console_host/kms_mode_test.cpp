// The VGA's modes as the kernel is given them: every field of its mode
// record, the numbers written out as a VGA's CRTC made them.
#include "host/console/kms_mode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using platform::host::console_host::frame_period;
using platform::host::console_host::vga_mode_info;
using platform::vga::Mode;

// Compares each mode with a record built by hand from the table, then checks the frame period
// worked out from it. For text that is 900 * 449 = 404100 pixels at 28322 kHz, or 14268060 ns.
TEST(KmsMode, TheVgaModesAreItsExactSignals) {
    const struct {
        Mode mode;
        uint32_t clock_khz;
        // Counted in pixels across, and in lines for `v`, each from the start of the visible part,
        // so the four numbers rise.
        uint16_t h[4];  // visible, sync start, sync end, total
        uint16_t v[4];
        uint32_t flags;
        uint32_t vrefresh;
        const char* name;
        long long period_ns;  // 900 x 449 at 28.322 MHz, 800 x 449 or 525 at 25.175 MHz
    } cases[] = {
        {Mode::Text80x25,
         28322,
         {720, 738, 846, 900},
         {400, 412, 414, 449},
         DRM_MODE_FLAG_NHSYNC | DRM_MODE_FLAG_PVSYNC,
         70,
         "720x400",
         14'268'060},
        {Mode::Graphics640x350,
         25175,
         {640, 656, 752, 800},
         {350, 387, 389, 449},
         DRM_MODE_FLAG_PHSYNC | DRM_MODE_FLAG_NVSYNC,
         70,
         "640x350",
         14'268'123},
        {Mode::Graphics640x480,
         25175,
         {640, 656, 752, 800},
         {480, 490, 492, 525},
         DRM_MODE_FLAG_NHSYNC | DRM_MODE_FLAG_NVSYNC,
         60,
         "640x480",
         16'683'217},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from zeros matters for the memcmp below: fields not set here and the bytes
        // after the name's end must be zero in both records.
        drmModeModeInfo expected{};
        expected.clock = c.clock_khz;
        expected.hdisplay = c.h[0];
        expected.hsync_start = c.h[1];
        expected.hsync_end = c.h[2];
        expected.htotal = c.h[3];
        expected.vdisplay = c.v[0];
        expected.vsync_start = c.v[1];
        expected.vsync_end = c.v[2];
        expected.vtotal = c.v[3];
        expected.vrefresh = c.vrefresh;
        expected.flags = c.flags;
        expected.type = DRM_MODE_TYPE_USERDEF;
        std::strcpy(expected.name, c.name);

        const drmModeModeInfo info = vga_mode_info(c.mode);
        // The fields are compared one by one first, so a failure names the field; the memcmp can
        // only say that something differs.
        EXPECT_EQ(info.clock, expected.clock);
        EXPECT_EQ(info.hdisplay, expected.hdisplay);
        EXPECT_EQ(info.hsync_start, expected.hsync_start);
        EXPECT_EQ(info.hsync_end, expected.hsync_end);
        EXPECT_EQ(info.htotal, expected.htotal);
        EXPECT_EQ(info.vdisplay, expected.vdisplay);
        EXPECT_EQ(info.vsync_start, expected.vsync_start);
        EXPECT_EQ(info.vsync_end, expected.vsync_end);
        EXPECT_EQ(info.vtotal, expected.vtotal);
        EXPECT_EQ(info.flags, expected.flags);
        EXPECT_EQ(info.vrefresh, expected.vrefresh);
        EXPECT_EQ(std::string(info.name), c.name);
        // Nothing else: no skew, no scan doubling, no interlace.
        EXPECT_EQ(std::memcmp(&info, &expected, sizeof info), 0);
        // Leaves 1 ns of room, so rounding the fraction up or down passes.
        EXPECT_NEAR(static_cast<double>(frame_period(info).count()), c.period_ns, 1.0);
    }
}

// With clock and totals all zero there is nothing to divide, and the period falls back to a
// sixtieth of a second.
TEST(KmsMode, AModeWithoutAClockCountsAsSixtyHertz) {
    drmModeModeInfo none{};
    EXPECT_EQ(frame_period(none).count(), 16'666'667);
    none.clock = 148'500;  // 1920x1080 at 60 Hz: 2200 x 1125
    none.htotal = 2200;
    none.vtotal = 1125;
    // 2200 * 1125 / 148500 kHz is 16666666.67 ns. The computed period drops the fraction, while
    // the fallback above is rounded up to 16666667, hence the last digit.
    EXPECT_EQ(frame_period(none).count(), 16'666'666);
}

}  // namespace
