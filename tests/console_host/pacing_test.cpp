// The console host's pacing against screens that exist only in memory: one
// pass of the program per flip where the screen reports its blanks, no
// flip for a frame that did not change, the clock where the screen's
// reports cannot be trusted or do not come, and the first picture up with
// no key pressed.
#include <gtest/gtest.h>

#include <algorithm>

#include "fake_screen.h"
#include "host/console/console_host.h"
#include "mtable.h"
#include "program_run.h"
#include "runtime/machine.h"
#include "runtime/run.h"

int dos_main(int argc, char* argv[], char* env[]);

namespace {

using platform::host::Presentation;
using platform::host::console_host::ConsoleHost;
using platform::runtime::EndReason;
using platform::runtime::Machine;
using platform::runtime::RunResult;
using testpat::console_host::FakeScreen;
using Blanks = FakeScreen::Blanks;

void (*routine_to_run)() = nullptr;
int run_one_routine(int, char**, char**) {
    routine_to_run();
    return 0;
}

struct Outcome {
    RunResult result;
    int flips = 0;
    int blank_requests = 0;
    int events = 0;
    uint64_t passes = 0;
    bool screen_paced = false;
    std::vector<platform::vga::Rgb> picture;
};

// Runs `routine` (or, with none, the whole program) on a console host over
// a fake screen until the screen has reported `events` events (flips, for a
// screen that reports none), then ends the run as SIGTERM would.
Outcome run_on(Blanks blanks, void (*routine)(), int events) {
    auto owned = std::make_unique<FakeScreen>(blanks);
    FakeScreen& screen = *owned;
    ConsoleHost::Parts parts;
    parts.screen = std::move(owned);
    ConsoleHost host(std::move(parts), Presentation::Fill, false);
    Machine machine(host, platform::console::StandardOutput::console());
    screen.event_budget = events;
    screen.after_events = [&] {
        machine.request_termination();
        host.wake();
    };
    Outcome outcome;
    if (routine != nullptr) {
        routine_to_run = routine;
        outcome.result = platform::runtime::run_program(machine, &run_one_routine, {"testpat"});
    } else {
        outcome.result = testpat::harness::run_testpat(machine);
    }
    outcome.flips = screen.flips;
    outcome.blank_requests = screen.blank_requests;
    outcome.events = screen.events;
    outcome.passes = machine.vblanks();
    outcome.screen_paced = host.screen_paces();
    outcome.picture = screen.front();
    return outcome;
}

TEST(ConsoleHostPacing, EveryChangedFrameIsFlippedOnceAndPacesOnePass) {
    const struct {
        const char* name;
        Blanks blanks;
        int events;
        bool screen_paces;
    } cases[] = {
        {"a display that reports its blanks", Blanks::Paced, 40, true},
        {"a driver whose flips come back at once", Blanks::Immediate, 40, false},
        {"a framebuffer, which reports nothing", Blanks::None, 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = run_on(c.blanks, &sine1, c.events);
        EXPECT_EQ(o.result.reason, EndReason::Terminated);
        // Lissajous pattern 1 draws a new picture every pass.
        EXPECT_GE(o.passes, static_cast<uint64_t>(c.events));
        EXPECT_EQ(static_cast<uint64_t>(o.flips), o.passes);
        EXPECT_EQ(o.blank_requests, 0);
        EXPECT_EQ(o.screen_paced, c.screen_paces);
    }
}

// A pattern that polls the retrace while its picture stands still is paced
// by the blanks the screen reports, without a flip.
TEST(ConsoleHostPacing, AnUnchangedFrameWaitsForTheBlankWithoutAFlip) {
    const struct {
        const char* name;
        void (*routine)();
        int events;
        int most_flips;
    } cases[] = {
        {"crosshatch: one picture", &chatch, 30, 2},
        // A dark and a bright picture in every 21 passes.
        {"HV regulation test", &hvtest, 90, 90 * 2 / 21 + 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = run_on(Blanks::Paced, c.routine, c.events);
        EXPECT_EQ(o.result.reason, EndReason::Terminated);
        EXPECT_GE(o.passes, static_cast<uint64_t>(c.events - 1));
        EXPECT_EQ(static_cast<uint64_t>(o.flips + o.blank_requests), o.passes);
        EXPECT_GE(o.flips, 1);
        EXPECT_LE(o.flips, c.most_flips);
        EXPECT_TRUE(o.screen_paced);
    }
}

// The menu is on the screen before any key: the one flip is the menu, its
// 4:3 area in the middle of the 1280x800 screen with black beside it.
TEST(ConsoleHostPacing, TheMenuIsShownWithNoKeyPressed) {
    const Outcome o = run_on(Blanks::Paced, nullptr, 1);
    EXPECT_EQ(o.result.reason, EndReason::Terminated);
    EXPECT_EQ(o.flips, 1);
    const int width = 1280;
    const int left = (1280 - 1066) / 2;
    auto column_colours = [&](int x0, int x1) {
        std::vector<platform::vga::Rgb> seen;
        for (int y = 0; y < 800; ++y)
            for (int x = x0; x < x1; ++x)
                seen.push_back(o.picture[static_cast<size_t>(y) * width + x]);
        std::sort(seen.begin(), seen.end());
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        return seen;
    };
    EXPECT_EQ(column_colours(0, left), std::vector<platform::vga::Rgb>{0});
    EXPECT_EQ(column_colours(1280 - left + 1, 1280), std::vector<platform::vga::Rgb>{0});
    // The entries in green, the title in light grey.
    const auto inside = column_colours(left, 1280 - left);
    EXPECT_TRUE(std::binary_search(inside.begin(), inside.end(), 0x00aa00u));
    EXPECT_TRUE(std::binary_search(inside.begin(), inside.end(), 0xaaaaaau));
}

}  // namespace
