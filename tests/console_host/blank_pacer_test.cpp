// When the console host stops trusting a screen's blank reports: a display
// stamps each flip with its blank, a whole number of refreshes after the
// last however late the program is; a driver that only pretends stamps it
// whenever the flip was asked for.
#include <gtest/gtest.h>

#include <vector>

#include "host/console/blank_pacer.h"

namespace {

using platform::host::console_host::BlankPacer;
using platform::vga::Duration;
using platform::vga::TimePoint;

constexpr Duration kPeriod{14'268'000};  // 70.09 Hz

// Whether the screen still paces after reports `gaps` apart (in refreshes).
bool paces_after(const std::vector<double>& gaps) {
    BlankPacer pacer(true);
    TimePoint at{std::chrono::seconds(100)};
    for (double gap : gaps) {
        const TimePoint next = at + std::chrono::duration_cast<Duration>(gap * kPeriod);
        pacer.reported(at, next, kPeriod);
        at = next;
    }
    return pacer.screen_paces();
}

TEST(BlankPacer, TrustsADisplaysBeatAndNotADriverThatPretends) {
    const struct {
        const char* name;
        std::vector<double> gaps;
        bool paces;
    } cases[] = {
        {"a display, every pass in time", std::vector<double>(40, 1.0), true},
        {"a display, passes late by one, two or five refreshes on a busy machine",
         {1, 2, 1, 5, 2, 2, 1, 3, 1, 2, 2, 1, 4, 1, 2, 1, 1, 2, 3, 2},
         true},
        {"a display, its stamps a microsecond off the computed period",
         std::vector<double>(40, 1.00007), true},
        {"a display, the mode changed now and then",
         {1, 1, 0.37, 1, 1, 1, 1, 1, 1, 1.61, 1, 1, 1, 1, 1, 1, 0.2, 1, 1, 1},
         true},
        {"a driver that pretends, on a quiet machine (short passes)", std::vector<double>(12, 0.1),
         false},
        {"a driver that pretends, on a busy machine (long, uneven passes)",
         {0.6, 1.4, 0.9, 2.3, 0.7, 1.6, 1.02, 3.4, 0.55, 1.3, 2.6, 0.8},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(paces_after(c.gaps), c.paces);
    }
}

TEST(BlankPacer, OnceDistrustedTheClockKeepsThePacing) {
    std::vector<double> gaps(12, 0.1);
    gaps.insert(gaps.end(), 40, 1.0);
    EXPECT_FALSE(paces_after(gaps));
}

}  // namespace
