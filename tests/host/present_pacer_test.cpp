// Telling a display whose vsync waits from one that only says it does, or
// that holds the picture back; and a window no display shows.
#include "host/sdl/present_pacer.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using platform::host::sdl::PresentPacer;
using platform::vga::Duration;
using platform::vga::TimePoint;

constexpr Duration kPeriod = 16'667us;
constexpr int kMisses = PresentPacer::kMissesBeforeClock;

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

// A present that comes back at once found room in the driver's queue: the
// program goes on at once, so that its next present waits for the blank.
// One held for several frames came back at the compositor's blank: the
// program goes on from there too. A few of either in a row hand the pacing
// to the clock; until the window is shown again.
TEST(PresentPacer, PresentsThatMissTheBlankHandPacingToTheClock) {
    const struct {
        const char* what;
        Duration draw;
        Duration present;
        bool go_on_at_once;
    } misses[] = {
        {"back at once", 2ms, 100us, true},
        {"back at once after a long drawing", 12ms, 100us, true},
        {"back at once, at half a frame", 2ms, kPeriod / 2 - 2ms, true},
        {"held for five frames", 1ms, 5 * kPeriod, true},
    };
    for (const auto& miss : misses) {
        SCOPED_TRACE(miss.what);
        Frames f;
        for (int i = 1; i < kMisses; ++i) {
            EXPECT_EQ(f.frame(miss.draw, miss.present), miss.go_on_at_once) << "frame " << i;
            EXPECT_TRUE(f.pacer.display_paces()) << "too soon after " << i << " misses";
        }
        EXPECT_FALSE(f.frame(miss.draw, miss.present));
        EXPECT_FALSE(f.pacer.display_paces());
        // From now on no present is a blank of the display, however long it takes.
        EXPECT_FALSE(f.frame(2ms, kPeriod - 2ms));
        f.pacer.trust_display(true);
        EXPECT_TRUE(f.pacer.display_paces());
        EXPECT_TRUE(f.frame(2ms, kPeriod - 2ms));
    }
}

// A present that waits after one that did not brings the display back in
// step: the count of misses starts again.
TEST(PresentPacer, OnlyMissesInARowCount) {
    Frames f;
    for (int round = 0; round < 20; ++round) {
        for (int i = 1; i < kMisses; ++i)
            EXPECT_TRUE(f.frame(1ms, 50us));
        EXPECT_TRUE(f.frame(1ms, kPeriod - 1ms));
    }
    EXPECT_TRUE(f.pacer.display_paces());
}

// Where frame callbacks say every frame was shown, they pace: the program
// follows the compositor however long it holds presents, and goes on at once
// after presents that come back at once; the clock never takes over.
TEST(PresentPacer, PresentsOfFramesShownKeepTheCompositorPacing) {
    Frames f;
    f.pacer.set_frames_confirmed(true);
    for (int i = 0; i < 10 * kMisses; ++i) {
        const Duration held = (i % 2 == 0 ? 2 : 3) * kPeriod + 1ms;
        const TimePoint returned = f.vblank + 1ms + held;
        ASSERT_TRUE(f.frame(1ms, held)) << "frame " << i;
        ASSERT_EQ(f.vblank, returned) << "frame " << i;
    }
    EXPECT_TRUE(f.pacer.display_paces());
    for (int i = 0; i < 10 * kMisses; ++i) {
        const TimePoint returned = f.vblank + 2ms + 100us;
        ASSERT_TRUE(f.frame(2ms, 100us)) << "frame " << i;
        ASSERT_EQ(f.vblank, returned) << "frame " << i;
    }
    EXPECT_TRUE(f.pacer.display_paces());
    // Without them, the same presents hand the pacing to the clock.
    f.pacer.set_frames_confirmed(false);
    for (int i = 1; i < kMisses; ++i)
        EXPECT_TRUE(f.frame(2ms, 100us));
    EXPECT_FALSE(f.frame(2ms, 100us));
    EXPECT_FALSE(f.pacer.display_paces());
}

// A program slower than a frame may have missed the blank its present would
// have waited for; a present then says nothing about the display.
TEST(PresentPacer, AFrameLongerThanAPeriodProvesNothing) {
    Frames f;
    for (int i = 0; i < 3 * kMisses; ++i)
        EXPECT_TRUE(f.frame(kPeriod + 3ms, 100us));
    EXPECT_TRUE(f.pacer.display_paces());
}

// A miss is a present back before three quarters of a frame since the
// previous blank, or held for more than four frames.
TEST(PresentPacer, WhichPresentsMiss) {
    const struct {
        Duration draw;
        Duration present;
        bool miss;
    } cases[] = {
        {1ms, kPeriod - 1ms, false},           {1ms, kPeriod * 3 / 4 - 1ms, false},
        {1ms, kPeriod * 3 / 4 - 1001us, true}, {10ms, 1us, true},
        {kPeriod * 3 / 4, 1us, false},         {1ms, 4 * kPeriod, false},
        {1ms, 4 * kPeriod + 1us, true},
    };
    for (const auto& c : cases) {
        // Enough of the same to tell a miss: the clock takes over.
        Frames f;
        for (int i = 0; i < kMisses; ++i)
            f.frame(c.draw, c.present);
        EXPECT_EQ(f.pacer.display_paces(), !c.miss)
            << "drawn in " << c.draw.count() << " ns, presented in " << c.present.count() << " ns";
    }
}

// On a busy machine the display's blanks come late to the program: the
// compositor or the X server, itself waiting for a processor, holds a
// present for two or three frames now and then, and the program wakes
// late after others. All of them are the display's blanks still.
TEST(PresentPacer, ABusyMachinesLateBlanksKeepTheDisplayPacing) {
    Frames f;
    for (int i = 0; i < 200; ++i) {
        // Held one, two or three frames, less a few milliseconds of
        // lateness of the program's own.
        const Duration held = (1 + i % 3) * kPeriod - (i % 5) * 1ms;
        ASSERT_TRUE(f.frame(1ms, held)) << "frame " << i;
        ASSERT_TRUE(f.pacer.display_paces()) << "frame " << i;
    }
}

// A hidden or minimised window is paced by the clock, whatever the display
// did before; shown again, it follows the display as it did.
TEST(PresentPacer, AHiddenWindowIsPacedByTheClock) {
    Frames f;
    f.pacer.set_window_hidden(true);
    EXPECT_TRUE(f.pacer.window_hidden());
    EXPECT_FALSE(f.pacer.display_paces());
    EXPECT_FALSE(f.frame(1ms, kPeriod - 1ms));
    // Another display meanwhile does not show it either.
    f.pacer.trust_display(true);
    EXPECT_FALSE(f.pacer.display_paces());
    f.pacer.set_window_hidden(false);
    EXPECT_TRUE(f.pacer.display_paces());
    EXPECT_TRUE(f.frame(1ms, kPeriod - 1ms));
}

}  // namespace
