/*
 * Checks how retraces are placed in time from one known blank, a frame period and a pulse length,
 * for moments on both sides of that blank.
 */
#include "vga/retrace.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::vga;
using namespace std::chrono_literals;

TEST(RetraceClock, RetracesRecurAtTheFramePeriodFromTheLastKnownBlank) {
    RetraceClock clock;
    clock.set_timing(10ms, 1ms);
    const TimePoint anchor{100ms};
    clock.vblank_at(anchor);
    struct Case {
        Duration offset;
        bool in_retrace;
        Duration start;  // of the retrace at or before
    };
    // The pulse includes its start but not its end. Times before the anchor round down, so -25 ms
    // belongs to the retrace at -30 ms, not -20 ms.
    for (const Case c : {Case{0ms, true, 0ms},
                         {999us, true, 0ms},
                         {1ms, false, 0ms},
                         {9999us, false, 0ms},
                         {10ms, true, 10ms},
                         {35ms, false, 30ms},
                         {-1us, false, -10ms},
                         {-10ms, true, -10ms},
                         {-9500us, true, -10ms},
                         {-25ms, false, -30ms}}) {
        const TimePoint t = anchor + c.offset;
        EXPECT_EQ(clock.in_retrace(t), c.in_retrace) << c.offset.count();
        EXPECT_EQ(clock.vblank_at_or_before(t), anchor + c.start) << c.offset.count();
        EXPECT_EQ(clock.next_vblank_after(t), anchor + c.start + 10ms) << c.offset.count();
        // This end may already be past: at 35 ms it is 31 ms.
        EXPECT_EQ(clock.retrace_end(t), anchor + c.start + 1ms) << c.offset.count();
    }
}

TEST(RetraceClock, KeepsThePulseShorterThanTheFrame) {
    RetraceClock clock;
    // A pulse as long as the frame would leave no gap between retraces.
    clock.set_timing(10ms, 50ms);
    EXPECT_LE(clock.retrace_length(), 5ms);
    clock.set_timing(0ms, 1us);  // a nonsense rate never makes a zero period
    EXPECT_GT(clock.frame_period(), 0ms);
}

}  // namespace
