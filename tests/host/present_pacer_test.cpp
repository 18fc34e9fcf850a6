// Telling a display whose vsync waits from one that only says it does.
#include "host/sdl/present_pacer.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using platform::host::sdl::PresentPacer;
using platform::vga::Duration;
using platform::vga::TimePoint;

constexpr Duration kPeriod = 16'667us;
constexpr int kQuick = PresentPacer::kQuickPresentsBeforeClock;

// A program that draws for `draw`, then presents on a display whose present
// takes `present` (it waits when vsync works); returns what the pacer says
// and moves `vblank` on as a host would.
struct Frames {
    PresentPacer pacer{true};
    TimePoint vblank{1s};

    bool frame(Duration draw, Duration present) {
        const TimePoint start = vblank + draw;
        const TimePoint end = start + present;
        const bool at_vblank = pacer.returned_at_vblank(vblank, start, end, kPeriod);
        vblank = at_vblank ? end : vblank + kPeriod;
        return at_vblank;
    }
};

TEST(PresentPacer, ADisplayThatCannotPaceLeavesItToTheClock) {
    PresentPacer pacer(false);
    EXPECT_FALSE(pacer.display_paces());
    EXPECT_FALSE(pacer.returned_at_vblank(TimePoint{}, TimePoint{1ms}, TimePoint{17ms}, kPeriod));
    pacer.trust_display(false);
    EXPECT_FALSE(pacer.display_paces());
    // Moved to a display that can.
    pacer.trust_display(true);
    EXPECT_TRUE(pacer.display_paces());
    EXPECT_TRUE(pacer.returned_at_vblank(TimePoint{}, TimePoint{1ms}, TimePoint{17ms}, kPeriod));
}

TEST(PresentPacer, APresentThatWaitsForTheBlankKeepsTheDisplayPacing) {
    Frames f;
    for (int i = 0; i < 100; ++i) {
        // Drawing takes from 1 to 15 ms; the present waits for the rest.
        const Duration draw = 1ms + (i % 15) * 1ms;
        ASSERT_TRUE(f.frame(draw, kPeriod - draw)) << "frame " << i;
    }
    EXPECT_TRUE(f.pacer.display_paces());
}

TEST(PresentPacer, PresentsThatDoNotWaitHandPacingToTheClock) {
    Frames f;
    for (int i = 1; i < kQuick; ++i) {
        EXPECT_FALSE(f.frame(2ms, 100us)) << "frame " << i;
        EXPECT_TRUE(f.pacer.display_paces()) << "too soon after " << i << " quick presents";
    }
    EXPECT_FALSE(f.frame(2ms, 100us));
    EXPECT_FALSE(f.pacer.display_paces());
    // From now on no present is a blank of the display, however long it takes.
    EXPECT_FALSE(f.frame(2ms, kPeriod));
    // Until the window is shown again.
    f.pacer.trust_display(true);
    EXPECT_TRUE(f.pacer.display_paces());
    EXPECT_TRUE(f.frame(2ms, kPeriod - 2ms));
}

TEST(PresentPacer, OnlyQuickPresentsInARowCount) {
    Frames f;
    for (int round = 0; round < 20; ++round) {
        for (int i = 1; i < kQuick; ++i)
            EXPECT_FALSE(f.frame(1ms, 50us));
        EXPECT_TRUE(f.frame(1ms, kPeriod - 1ms));  // a real wait: the count starts again
    }
    EXPECT_TRUE(f.pacer.display_paces());
}

// A program slower than a frame may have missed the blank its present would
// have waited for; a present then says nothing about the display.
TEST(PresentPacer, AFrameLongerThanAPeriodProvesNothing) {
    Frames f;
    for (int i = 0; i < 3 * kQuick; ++i)
        EXPECT_TRUE(f.frame(kPeriod + 3ms, 100us));
    EXPECT_TRUE(f.pacer.display_paces());
}

// The threshold is three quarters of a frame since the previous blank.
TEST(PresentPacer, AReturnLateInTheFrameIsTheBlank) {
    const struct {
        Duration returned_after;
        bool at_vblank;
    } cases[] = {
        {kPeriod, true},      {kPeriod * 3 / 4, true}, {kPeriod * 3 / 4 - 1us, false},
        {kPeriod / 2, false}, {2 * kPeriod, true},
    };
    for (const auto& c : cases) {
        PresentPacer pacer(true);
        const TimePoint previous{5s};
        EXPECT_EQ(pacer.returned_at_vblank(previous, previous + 1ms, previous + c.returned_after,
                                           kPeriod),
                  c.at_vblank)
            << c.returned_after.count() << " ns";
    }
}

}  // namespace
