// The console host's pacing against screens that exist only in memory: one
// pass of the program per flip where the screen reports its blanks, no
// flip for a frame that did not change, the clock where the screen's
// reports cannot be trusted or do not come, and the first picture up with
// no key pressed.
#include <gtest/gtest.h>

#include <algorithm>

#include "console_run.h"
#include "fake_screen.h"
#include "host/console/console_host.h"
#include "mtable.h"
#include "runtime/machine.h"
#include "support/session.h"

namespace {

using platform::host::KeyMeaning;
using platform::host::Presentation;
using platform::host::console_host::ConsoleHost;
using platform::host::console_host::KeyAction;
using platform::runtime::EndReason;
using platform::runtime::Machine;
using platform::runtime::RunResult;
using testpat::console_host::end_run_now;
using testpat::console_host::FakeScreen;
using testpat::console_host::run_watched;
using Blanks = FakeScreen::Blanks;

struct Outcome {
    RunResult result;
    int flips = 0;
    int blank_requests = 0;
    int events = 0;
    uint64_t passes = 0;
    bool screen_paced = false;
    std::vector<platform::vga::Rgb> picture;
};

// What the keyboards deliver after the screen's n-th event.
struct KeyAt {
    int event;
    KeyAction action;
};

// Runs `routine` (or, with none, the whole program) on a console host over
// a fake screen until the screen has reported `events` events (flips, for a
// screen that reports none), then ends the run as SIGTERM would.
Outcome run_on(Blanks blanks, void (*routine)(), int events, std::vector<KeyAt> keys = {},
               platform::host::Size size = {1280, 800}) {
    auto owned = std::make_unique<FakeScreen>(blanks, size);
    FakeScreen& screen = *owned;
    ConsoleHost::Parts parts;
    parts.screen = std::move(owned);
    ConsoleHost host(std::move(parts), Presentation::Fill, false);
    Machine machine(host, platform::console::StandardOutput::console());
    screen.after_event = [&](int n) {
        for (const KeyAt& key : keys)
            if (key.event == n) host.act(key.action);
        if (n == events) end_run_now(machine, host);
    };
    Outcome outcome;
    outcome.result = run_watched(machine, host, routine);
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

// The colours in the rectangle [x0, x1) x [y0, y1) of a 1280x800 picture.
std::vector<platform::vga::Rgb> colours_in(const std::vector<platform::vga::Rgb>& picture, int x0,
                                           int y0, int x1, int y1) {
    std::vector<platform::vga::Rgb> seen;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            seen.push_back(picture[static_cast<size_t>(y) * 1280 + x]);
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    return seen;
}

// Black outside the area, the menu's green entries and grey title inside.
void expect_menu_in(const std::vector<platform::vga::Rgb>& picture, int x0, int y0, int x1,
                    int y1) {
    const std::vector<platform::vga::Rgb> black{0};
    EXPECT_EQ(colours_in(picture, 0, 0, x0, 800), black);
    EXPECT_EQ(colours_in(picture, x1, 0, 1280, 800), black);
    if (y0 > 0) {
        EXPECT_EQ(colours_in(picture, x0, 0, x1, y0), black);
    }
    if (y1 < 800) {
        EXPECT_EQ(colours_in(picture, x0, y1, x1, 800), black);
    }
    const auto inside = colours_in(picture, x0, y0, x1, y1);
    EXPECT_TRUE(std::binary_search(inside.begin(), inside.end(), 0x00aa00u));
    EXPECT_TRUE(std::binary_search(inside.begin(), inside.end(), 0xaaaaaau));
}

// The menu is on the screen before any key: the one flip is the menu, its
// 4:3 area in the middle of the 1280x800 screen with black beside it.
TEST(ConsoleHostPacing, TheMenuIsShownWithNoKeyPressed) {
    const Outcome o = run_on(Blanks::Paced, nullptr, 1);
    EXPECT_EQ(o.result.reason, EndReason::Terminated);
    EXPECT_EQ(o.flips, 1);
    expect_menu_in(o.picture, (1280 - 1066) / 2, 0, 1280 - (1280 - 1066) / 2, 800);
}

// Alt+S while the menu waits for a key: the menu is drawn again at once,
// laid the next way (one 640x480 in the middle), with no key for the
// program.
TEST(ConsoleHostPacing, AltSLaysTheWaitingMenuTheNextWay) {
    const KeyAction alt_s{{KeyMeaning::Kind::NextPresentation}};
    const Outcome o = run_on(Blanks::Paced, nullptr, 2, {{1, alt_s}});
    EXPECT_EQ(o.result.reason, EndReason::Terminated);
    EXPECT_EQ(o.flips, 2);
    expect_menu_in(o.picture, 320, 160, 960, 640);
}

// On a screen of the mode's own size the picture is the mode's pixels, as
// the headless host scans them: colour bar chart 1 on a 640x480 screen.
TEST(ConsoleHostPacing, OnAScreenOfTheModesSizeThePictureIsItsPixels) {
    testpat::testing::Session reference;
    reference.host.keep_last_frame(true);
    reference.host.close_when_script_ends(false);
    reference.host.close_at(3);
    reference.run_routine(&cbarpgm);
    const platform::vga::Frame& expected = reference.host.last_frame();
    ASSERT_EQ(expected.width, 640);
    ASSERT_EQ(expected.height, 480);

    const Outcome o = run_on(Blanks::Paced, &cbarpgm, 1, {}, {640, 480});
    EXPECT_EQ(o.flips, 1);
    ASSERT_EQ(o.picture.size(), expected.pixels.size());
    const auto differs = std::mismatch(o.picture.begin(), o.picture.end(), expected.pixels.begin());
    EXPECT_EQ(differs.first, o.picture.end())
        << "first difference at pixel " << (differs.first - o.picture.begin());
}

}  // namespace
