// The display's rates as someone watching it would measure them, on the
// headless host's clock: the vertical refresh of each mode, the VGA's
// 70.09 Hz in text mode and 640x350 and 59.94 Hz in 640x480; and in text
// mode the cursor's blink, on for 8 frames and off for 8, and that of
// blinking characters, on for 16 and off for 16.
#include <conio.h>
#include <dos.h>
#include <graphics.h>
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "support/palette_colours.h"
#include "support/session.h"

namespace {

using platform::vga::Mode;
using platform::vga::TimePoint;
using testpat::testing::EndReason;
using testpat::testing::kPaletteRgb;
using testpat::testing::Session;
using Milliseconds = std::chrono::duration<double, std::milli>;

// What an animated pattern does once a pass: poll the status port until
// the retrace bit is set, then until it is clear.
void wait_for_retrace() {
    while (!(inportb(0x3da) & 8)) {
    }
    while (inportb(0x3da) & 8) {
    }
}

constexpr int kPasses = 140;

void passes_in_text_mode() {
    for (int i = 0; i < kPasses; ++i)
        wait_for_retrace();
}

void passes_in(int16_t mode) {
    registerbgidriver(EGAVGA_driver);
    int16_t driver = VGA;
    initgraph(&driver, &mode, "");
    for (int i = 0; i < kPasses; ++i)
        wait_for_retrace();
}

struct RefreshCase {
    const char* name;
    void (*routine)();
    Mode mode;
    double hz;
    double frame_ms;
    friend void PrintTo(const RefreshCase& c, std::ostream* out) { *out << c.name; }
};

class Refresh : public ::testing::TestWithParam<RefreshCase> {};

TEST_P(Refresh, VerticalBlanksComeAtTheModesRate) {
    const RefreshCase& c = GetParam();
    Session s;
    std::vector<TimePoint> blanks;
    s.host.observe([&](uint64_t, const platform::host::PresentRequest& shown) {
        if (shown.shape.mode == c.mode) blanks.push_back(s.host.now());
    });
    ASSERT_EQ(s.run_routine(c.routine).reason, EndReason::Returned);
    ASSERT_GE(blanks.size(), static_cast<size_t>(kPasses));
    // Each blank one frame after the one before, from the second in the
    // mode on, and the whole run at the mode's rate.
    for (size_t i = 2; i < blanks.size(); ++i)
        ASSERT_NEAR(Milliseconds(blanks[i] - blanks[i - 1]).count(), c.frame_ms, 0.001)
            << "blank " << i;
    const double seconds = Milliseconds(blanks.back() - blanks[1]).count() / 1000;
    EXPECT_NEAR(static_cast<double>(blanks.size() - 2) / seconds, c.hz, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Modes, Refresh,
                         ::testing::Values(RefreshCase{"Text", passes_in_text_mode, Mode::Text80x25,
                                                       70.09, 14.268},
                                           RefreshCase{"Graphics640x350", [] { passes_in(VGAMED); },
                                                       Mode::Graphics640x350, 70.09, 14.268},
                                           RefreshCase{"Graphics640x480", [] { passes_in(VGAHI); },
                                                       Mode::Graphics640x480, 59.94, 16.683}),
                         [](const auto& test) { return std::string(test.param.name); });

// The text screen the blink test waits on: a blinking yellow B on blue in
// the top left cell, and the cursor on a light grey blank in the middle.
constexpr int kCursorColumn = 40, kCursorRow = 12;

void wait_for_a_key_on_a_blinking_screen() {
    textcolor(14 | BLINK);
    textbackground(1);
    gotoxy(1, 1);
    cprintf("%s", "B");
    textcolor(7);
    textbackground(0);
    gotoxy(kCursorColumn, kCursorRow);
    getch();
}

// The moments something changed phase, and how long each phase lasted.
struct Phases {
    bool last = false;
    std::vector<TimePoint> changes;

    void see(bool on, TimePoint at, bool first) {
        if (!first && on != last) changes.push_back(at);
        last = on;
    }
    std::vector<double> lengths_ms() const {
        std::vector<double> lengths;
        for (size_t i = 1; i < changes.size(); ++i)
            lengths.push_back(Milliseconds(changes[i] - changes[i - 1]).count());
        return lengths;
    }
};

TEST(Blink, TheCursorAndBlinkingCharactersBlinkAtTheirRates) {
    Session s;
    s.host.close_when_script_ends(false);
    s.host.set_frame_limit(300);  // about 4.3 s
    Phases cursor, character;
    platform::vga::Frame picture;
    s.host.observe([&](uint64_t frame, const platform::host::PresentRequest& shown) {
        shown.scan_into(picture);
        // The cursor's bar is on lines 14 and 15 of its cell.
        const bool bar =
            picture.at((kCursorColumn - 1) * 9 + 4, (kCursorRow - 1) * 16 + 15) == kPaletteRgb[7];
        bool ink = false;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 9; ++x)
                ink = ink || picture.at(x, y) == kPaletteRgb[14];
        cursor.see(bar, s.host.now(), frame == 1);
        character.see(ink, s.host.now(), frame == 1);
    });
    EXPECT_EQ(s.run_routine(wait_for_a_key_on_a_blinking_screen).reason, EndReason::PowerOff);

    // 8 frames of 14.268 ms a phase: 4.38 blinks a second. Characters take
    // twice as long: 2.19 a second.
    struct Expected {
        const char* what;
        const Phases& phases;
        double phase_ms;
    };
    for (const Expected& e :
         {Expected{"cursor", cursor, 114.14}, {"characters", character, 228.29}}) {
        const auto lengths = e.phases.lengths_ms();
        EXPECT_GE(lengths.size(), 8u) << e.what << " blinks too seldom, or never";
        for (const double length : lengths)
            EXPECT_NEAR(length, e.phase_ms, 0.05) << e.what;
    }
}

}  // namespace
