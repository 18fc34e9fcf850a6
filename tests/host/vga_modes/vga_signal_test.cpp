// The VGA's signal in each mode, checked against what the adapter's own
// clock says of the same modes, and when a display's mode is that signal.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "host/vga_modes/signal_timing.h"

namespace {

using platform::host::vga_modes::describe;
using platform::host::vga_modes::Polarity;
using platform::host::vga_modes::refresh_hz;
using platform::host::vga_modes::same_signal;
using platform::host::vga_modes::Signal;
using platform::host::vga_modes::vga_signal;
using platform::vga::Mode;

// Both the polarity count of 3 and the comparison of each mode with every other run over this
// list, so a mode added here changes that count.
constexpr Mode kModes[] = {Mode::Text80x25, Mode::Graphics640x350, Mode::Graphics640x480};

// Turns a count of dot clock ticks into time; the clock is in kHz, hence the 1000. For the 85 Hz
// mode listed further down, 936 x 446 = 417,456 ticks at 35,500 kHz take about 11.76 ms, one frame
// at 85 Hz.
double seconds_of(long pixels, const Signal& s) {
    return static_cast<double>(pixels) / (s.clock_khz * 1000.0);
}

// The signal counts pixels and lines against a dot clock, while the adapter's timing holds
// durations. Both are brought to seconds before they are compared, so a wrong total, sync position
// or clock in either shows up as a difference in time.
TEST(VgaSignal, AgreesWithTheAdaptersPictureAndRetraceClock) {
    const struct {
        Mode mode;
        const char* described;
    } cases[] = {
        {Mode::Text80x25, "720x400 at 70.09 Hz"},
        {Mode::Graphics640x350, "640x350 at 70.09 Hz"},
        {Mode::Graphics640x480, "640x480 at 59.94 Hz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.described);
        const Signal s = vga_signal(c.mode);
        const platform::vga::ModeTiming adapter = platform::vga::timing(c.mode);
        EXPECT_EQ(s.h_visible, adapter.width);
        EXPECT_EQ(s.v_visible, adapter.height);
        EXPECT_EQ(describe(s), c.described);
        // One frame, and the retrace pulse, as long as the adapter's clock
        // makes them (to a microsecond).
        EXPECT_NEAR(seconds_of(static_cast<long>(s.h_total) * s.v_total, s),
                    std::chrono::duration<double>(adapter.frame_period).count(), 1e-6);
        // A sync end is the first line after the pulse, so end minus start is its length in lines,
        // and h_total turns lines into pixels. The tolerance here is 10 ns; a line lasts about
        // 31.8 µs, so a pulse one line too long or too short fails.
        EXPECT_NEAR(seconds_of(static_cast<long>(s.v_sync_end - s.v_sync_start) * s.h_total, s),
                    std::chrono::duration<double>(adapter.retrace_length).count(), 1e-8);
        // Both dot clocks give the VGA's 31.47 kHz lines.
        EXPECT_NEAR(1 / seconds_of(s.h_total, s), 31'469, 1);
        // The first 11 characters are the size and " at ", as in "720x400 at ", and stod stops at
        // the space before "Hz". A size with more digits would need another offset. The 0.005 is
        // half of the last decimal written.
        EXPECT_NEAR(refresh_hz(s), std::stod(std::string(c.described).substr(11)), 0.005);
        // Blanking and sync lie in order within each line and frame.
        EXPECT_LT(s.h_visible, s.h_sync_start);
        EXPECT_LT(s.h_sync_start, s.h_sync_end);
        EXPECT_LT(s.h_sync_end, s.h_total);
        EXPECT_LT(s.v_visible, s.v_sync_start);
        EXPECT_LT(s.v_sync_start, s.v_sync_end);
        EXPECT_LT(s.v_sync_end, s.v_total);
        EXPECT_FALSE(s.interlaced_or_doubled);
    }
}

// A monitor tells 350, 400 and 480 lines apart by the sync polarities.
TEST(VgaSignal, EachModeHasSyncPolaritiesOfItsOwn) {
    // Equal pairs fall together in a set, so its size reaches the number of modes only when no two
    // modes share both polarities.
    std::set<std::pair<Polarity, Polarity>> pairs;
    for (const Mode mode : kModes) {
        const Signal s = vga_signal(mode);
        // An unspecified polarity would still make a pair of its own and so pass the count, yet it
        // would tell a monitor nothing; it is ruled out separately.
        EXPECT_NE(s.h_sync, Polarity::Unspecified);
        EXPECT_NE(s.v_sync, Polarity::Unspecified);
        pairs.insert({s.h_sync, s.v_sync});
    }
    EXPECT_EQ(pairs.size(), 3u);
}

TEST(VgaSignal, ADisplaysModeIsTheSignalOnlyWithEveryTimingAndPolarity) {
    const Signal text = vga_signal(Mode::Text80x25);
    // Each call starts from a fresh copy of the text signal, so a case differs from it only in
    // what its lambda sets, and a refusal can be put down to that one field.
    const auto changed = [&](auto change) {
        Signal s = text;
        change(s);
        return s;
    };
    // Only the clock has slack, about half a percent either way: 28,463 kHz is still the text
    // signal, 28,492 and 28,152 are not. The sync positions and totals have none, so a horizontal
    // sync start one pixel later is already another signal. A polarity left unspecified is a
    // mismatch too, not a wildcard.
    const struct {
        const char* what;
        Signal listed;
        bool same;
    } cases[] = {
        {"the same", text, true},
        {"EDID's 28.320 MHz", changed([](Signal& s) { s.clock_khz = 28'320; }), true},
        {"the clock 0.5 % fast", changed([](Signal& s) { s.clock_khz = 28'463; }), true},
        {"the clock 0.6 % fast", changed([](Signal& s) { s.clock_khz = 28'492; }), false},
        {"the clock 0.6 % slow", changed([](Signal& s) { s.clock_khz = 28'152; }), false},
        {"the VESA 720x400 at 85 Hz",
         {35'500, 720, 756, 828, 936, 400, 401, 404, 446, Polarity::Negative, Polarity::Positive},
         false},
        {"another sync start", changed([](Signal& s) { s.h_sync_start += 1; }), false},
        {"another sync end", changed([](Signal& s) { s.v_sync_end += 1; }), false},
        {"another line length", changed([](Signal& s) { s.h_total += 8; }), false},
        {"another frame length", changed([](Signal& s) { s.v_total -= 1; }), false},
        {"another width", changed([](Signal& s) { s.h_visible = 640; }), false},
        {"another height", changed([](Signal& s) { s.v_visible = 350; }), false},
        {"positive horizontal sync", changed([](Signal& s) { s.h_sync = Polarity::Positive; }),
         false},
        {"negative vertical sync", changed([](Signal& s) { s.v_sync = Polarity::Negative; }),
         false},
        {"no polarity given", changed([](Signal& s) { s.v_sync = Polarity::Unspecified; }), false},
        {"interlaced", changed([](Signal& s) { s.interlaced_or_doubled = true; }), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(same_signal(c.listed, text), c.same);
    }
    // No mode's signal is another's.
    for (const Mode a : kModes)
        for (const Mode b : kModes)
            EXPECT_EQ(same_signal(vga_signal(a), vga_signal(b)), a == b);
}

}  // namespace
