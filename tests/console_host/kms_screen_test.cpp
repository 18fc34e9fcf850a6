// What the KMS screen borrows from the text console, and gives back: each
// CRTC's framebuffer, position, mode and connectors as they were before
// the picture came, back however the picture leaves (the end, the next
// display, a switch to another terminal), and nothing touched while
// another terminal is in front. The device is one in memory.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "fake_kms.h"
#include "host/console/kms_mode.h"
#include "host/console/kms_screen.h"

namespace testpat::console_host {
namespace {

using platform::host::console_host::KmsScreen;
using platform::host::console_host::ScreenUnavailable;
using platform::host::console_host::vga_mode_info;
using platform::vga::Mode;

constexpr uint32_t kHdmi = 61;
constexpr uint32_t kVga = 62;
constexpr uint32_t kFirstCrtc = 41;
constexpr uint32_t kSecondCrtc = 42;
constexpr uint32_t kConsoleFramebuffer = 100;
constexpr uint32_t kDesktopFramebuffer = 150;

const drmModeModeInfo kWide = listed_mode(1280, 800, true);
const drmModeModeInfo kWideSmaller = listed_mode(1024, 640);
const drmModeModeInfo kSquare = listed_mode(1024, 768, true);

// The console's own picture on both displays of a card: one framebuffer,
// each display on a CRTC of its own (or, cloned, both on the first) in
// its monitor's preferred mode.
std::unique_ptr<FakeKms> console_on_two_displays(bool cloned = false) {
    auto kms = std::make_unique<FakeKms>(
        2,
        std::vector<FakeKms::Display>{{"HDMI-A-1", {kWideSmaller, kWide}}, {"VGA-1", {kSquare}}});
    if (cloned) {
        kms->shows(kFirstCrtc, kConsoleFramebuffer, kSquare, {kHdmi, kVga});
    } else {
        kms->shows(kFirstCrtc, kConsoleFramebuffer, kWide, {kHdmi});
        kms->shows(kSecondCrtc, kConsoleFramebuffer, kSquare, {kVga});
    }
    return kms;
}

// Every CRTC's configuration and connectors.
struct CrtcState {
    KmsCrtcConfig config;
    std::vector<uint32_t> connectors;
};
std::map<uint32_t, CrtcState> state_of(const FakeKms& kms) {
    std::map<uint32_t, CrtcState> state;
    for (const uint32_t crtc : {kFirstCrtc, kSecondCrtc})
        state[crtc] = {kms.config_of(crtc), kms.driven_by(crtc)};
    return state;
}

void expect_state(const FakeKms& kms, const std::map<uint32_t, CrtcState>& expected) {
    for (const auto& [crtc, want] : expected) {
        SCOPED_TRACE("CRTC " + std::to_string(crtc));
        const KmsCrtcConfig now = kms.config_of(crtc);
        EXPECT_TRUE(same_config(now, want.config))
            << "shows " << describe(now) << ", not " << describe(want.config);
        EXPECT_EQ(kms.driven_by(crtc), want.connectors);
    }
}

// The screen's picture on `crtc`: one of its buffers in `mode` driving
// `connector` alone.
void expect_picture_on(const FakeKms& kms, uint32_t crtc, const drmModeModeInfo& mode,
                       uint32_t connector) {
    const KmsCrtcConfig now = kms.config_of(crtc);
    EXPECT_TRUE(kms.made_here(now.framebuffer)) << describe(now);
    ASSERT_TRUE(now.mode.has_value());
    EXPECT_STREQ(now.mode->name, mode.name);
    EXPECT_EQ(now.mode->clock, mode.clock);
    EXPECT_EQ(kms.driven_by(crtc), std::vector<uint32_t>{connector});
}

std::unique_ptr<KmsScreen> open_screen(FakeKms& kms, KmsScreen::Options options = {}) {
    return KmsScreen::open_on(open_each({&kms}), options);
}

// However the picture has moved about, the console's picture is back on
// every CRTC when the screen ends, and the device is closed.
TEST(KmsScreenGivesBack, TheConsolesPictureOnEveryWayOut) {
    const struct {
        const char* name;
        KmsScreen::Options options;
        bool cloned;
        std::function<void(KmsScreen&, FakeKms&)> meanwhile;
    } cases[] = {
        {"ended at once", {}, false, [](KmsScreen&, FakeKms&) {}},
        {"ended after pictures were flipped",
         {},
         false,
         [](KmsScreen& screen, FakeKms& kms) {
             for (int i = 0; i < 3; ++i) {
                 ASSERT_TRUE(screen.flip());
                 screen.read_events();
             }
             EXPECT_EQ(kms.flips, 3);
         }},
        {"ended on the second display",
         {.display = 1},
         false,
         [](KmsScreen&, FakeKms& kms) { expect_picture_on(kms, kSecondCrtc, kSquare, kVga); }},
        {"ended after the VGA's own modes",
         {.vga_modes = true},
         false,
         [](KmsScreen& screen, FakeKms& kms) {
             EXPECT_TRUE(screen.show_vga_mode(Mode::Text80x25));
             EXPECT_TRUE(screen.show_vga_mode(Mode::Graphics640x350));
             expect_picture_on(kms, kFirstCrtc, vga_mode_info(Mode::Graphics640x350), kHdmi);
         }},
        {"ended in the display's own mode after a VGA mode",
         {.vga_modes = true},
         false,
         [](KmsScreen& screen, FakeKms& kms) {
             screen.show_vga_mode(Mode::Graphics640x480);
             screen.show_vga_mode(std::nullopt);
             expect_picture_on(kms, kFirstCrtc, kWide, kHdmi);
         }},
        {"ended on the next display",
         {},
         false,
         [](KmsScreen& screen, FakeKms& kms) {
             ASSERT_TRUE(screen.next_display());
             expect_picture_on(kms, kSecondCrtc, kSquare, kVga);
             // The display it left has the console again.
             expect_state(kms, {{kFirstCrtc, {{kConsoleFramebuffer, 0, 0, kWide}, {kHdmi}}}});
         }},
        // The picture stays on the display's own mode, not dark.
        {"ended after a VGA mode the driver refused",
         {.vga_modes = true},
         false,
         [](KmsScreen& screen, FakeKms& kms) {
             kms.refused_clock_khz = static_cast<int>(vga_mode_info(Mode::Text80x25).clock);
             EXPECT_FALSE(screen.show_vga_mode(Mode::Text80x25));
             expect_picture_on(kms, kFirstCrtc, kWide, kHdmi);
             EXPECT_TRUE(screen.flip());
         }},
        {"ended after going round both displays",
         {.vga_modes = true},
         false,
         [](KmsScreen& screen, FakeKms& kms) {
             screen.show_vga_mode(Mode::Text80x25);
             ASSERT_TRUE(screen.next_display());
             screen.show_vga_mode(Mode::Text80x25);
             ASSERT_TRUE(screen.next_display());
             expect_picture_on(kms, kFirstCrtc, kWide, kHdmi);
         }},
        {"ended after a switch to another terminal and back",
         {},
         false,
         [](KmsScreen& screen, FakeKms& kms) {
             screen.release();
             EXPECT_FALSE(kms.master);
             ASSERT_TRUE(screen.acquire());
             expect_picture_on(kms, kFirstCrtc, kWide, kHdmi);
         }},
        // The desktop leaves its picture on the CRTC when it gives the
        // device up: that is not the console's.
        {"ended after a desktop showed its picture while away",
         {.vga_modes = true},
         false,
         [](KmsScreen& screen, FakeKms& kms) {
             screen.show_vga_mode(Mode::Text80x25);
             screen.release();
             kms.shows(kFirstCrtc, kDesktopFramebuffer, kWideSmaller, {kHdmi});
             ASSERT_TRUE(screen.acquire());
             expect_picture_on(kms, kFirstCrtc, vga_mode_info(Mode::Text80x25), kHdmi);
         }},
        {"ended on the second display after a switch away and back",
         {},
         false,
         [](KmsScreen& screen, FakeKms& kms) {
             ASSERT_TRUE(screen.next_display());
             screen.release();
             kms.shows(kSecondCrtc, kDesktopFramebuffer, kSquare, {kVga});
             ASSERT_TRUE(screen.acquire());
             expect_picture_on(kms, kSecondCrtc, kSquare, kVga);
         }},
        // One CRTC drove both displays: the picture takes one of them, and
        // both are driven again at the end.
        {"ended on one of two cloned displays",
         {},
         true,
         [](KmsScreen&, FakeKms& kms) {
             expect_picture_on(kms, kFirstCrtc, kWide, kHdmi);
             EXPECT_TRUE(kms.driven_by(kSecondCrtc).empty());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto kms = console_on_two_displays(c.cloned);
        const auto before = state_of(*kms);
        auto screen = open_screen(*kms, c.options);
        c.meanwhile(*screen, *kms);
        screen.reset();
        expect_state(*kms, before);
        EXPECT_FALSE(kms->open_now);
    }
}

// Switched away, the console (or whatever the other terminal shows) has
// the display to itself: the console's picture is back at once, and
// nothing is set on the device until the terminal is back, an end while
// away included.
TEST(KmsScreenGivesBack, NothingIsTouchedWhileAnotherTerminalIsInFront) {
    for (const bool ended_away : {false, true}) {
        SCOPED_TRACE(ended_away ? "ended while away" : "back again");
        auto kms = console_on_two_displays();
        const auto before = state_of(*kms);
        auto screen = open_screen(*kms, {.vga_modes = true});
        screen->show_vga_mode(Mode::Graphics640x480);
        screen->release();
        expect_state(*kms, before);
        EXPECT_FALSE(kms->master);

        kms->held_elsewhere = true;
        kms->shows(kFirstCrtc, kDesktopFramebuffer, kWideSmaller, {kHdmi});
        const auto desktops = state_of(*kms);
        const int sets = kms->crtc_sets;
        EXPECT_FALSE(screen->show_vga_mode(Mode::Text80x25));
        EXPECT_FALSE(screen->next_display());
        if (!ended_away) {
            // The desktop still holds it: the screen says it cannot come back.
            EXPECT_FALSE(screen->acquire());
            EXPECT_NE(screen->why().find("cannot take the display back"), std::string::npos)
                << screen->why();
        }
        screen.reset();
        EXPECT_EQ(kms->crtc_sets, sets);
        expect_state(*kms, desktops);
    }
}

// What the console had cannot always be had again: a CRTC that was off is
// off again, and one whose framebuffer went meanwhile is left dark rather
// than on a buffer of the screen's that is about to go.
TEST(KmsScreenGivesBack, WhatCannotBeShownAgainIsLeftDark) {
    const struct {
        const char* name;
        std::function<void(FakeKms&)> before_start;
        std::function<void(FakeKms&)> meanwhile;
    } cases[] = {
        {"the CRTC was off", [](FakeKms& kms) { kms.remove_framebuffer(kConsoleFramebuffer); },
         [](FakeKms&) {}},
        {"the console's framebuffer went meanwhile", [](FakeKms&) {},
         [](FakeKms& kms) { kms.remove_framebuffer(kConsoleFramebuffer); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto kms = console_on_two_displays();
        c.before_start(*kms);
        auto screen = open_screen(*kms);
        expect_picture_on(*kms, kFirstCrtc, kWide, kHdmi);
        c.meanwhile(*kms);
        screen.reset();
        expect_state(*kms, {{kFirstCrtc, {{}, {}}}});
    }
}

// A display that cannot be had is one line, and the console keeps its
// picture.
TEST(KmsScreenGivesBack, AScreenThatCannotStartChangesNothing) {
    const struct {
        const char* name;
        KmsScreen::Options options;
        std::function<void(FakeKms&)> prepare;
        const char* line;
    } cases[] = {
        {"a desktop holds the device",
         {},
         [](FakeKms& kms) { kms.held_elsewhere = true; },
         "/dev/dri/card9 is held by another program (a desktop?)"},
        {"no third display",
         {.display = 2},
         [](FakeKms&) {},
         "there is no display 3 (2 connected to /dev/dri/card9)"},
        {"the display refuses its own mode",
         {},
         [](FakeKms& kms) { kms.refused_clock_khz = static_cast<int>(kWide.clock); },
         "cannot show the picture on /dev/dri/card9: the display refused its mode: Invalid "
         "argument"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto kms = console_on_two_displays();
        const auto before = state_of(*kms);
        c.prepare(*kms);
        try {
            open_screen(*kms, c.options);
            ADD_FAILURE() << "the screen started";
        } catch (const ScreenUnavailable& e) {
            EXPECT_STREQ(e.what(), c.line);
        }
        expect_state(*kms, before);
        EXPECT_FALSE(kms->open_now);
    }
}

// A machine with two cards, a monitor of the same mode on each: the
// console's picture on both, each card a device of its own, whose
// framebuffers are its own.
struct TwoCards {
    TwoCards() {
        first.name = "/dev/dri/card0";
        second.name = "/dev/dri/card1";
        first.shows(kFirstCrtc, kConsoleFramebuffer, kWide, {kHdmi});
        second.shows(kFirstCrtc, kConsoleFramebuffer, kWide, {kHdmi});
    }
    FakeKms first{1, {{"HDMI-A-1", {kWide}}}};
    FakeKms second{1, {{"VGA-1", {kWide}}}};
};

// The displays of both cards are numbered in turn, and the picture goes
// from one card to the other and back, each card's console given back as
// it leaves; a switch away gives up both cards.
TEST(KmsScreenOnTwoCards, ThePictureGoesFromCardToCard) {
    TwoCards cards;
    const CrtcState first_console{cards.first.config_of(kFirstCrtc), {kHdmi}};
    const CrtcState second_console{cards.second.config_of(kFirstCrtc), {kHdmi}};
    auto screen = KmsScreen::open_on(open_each({&cards.first, &cards.second}), {.display = 1});
    expect_picture_on(cards.second, kFirstCrtc, kWide, kHdmi);
    expect_state(cards.first, {{kFirstCrtc, first_console}});

    ASSERT_TRUE(screen->next_display());
    expect_picture_on(cards.first, kFirstCrtc, kWide, kHdmi);
    expect_state(cards.second, {{kFirstCrtc, second_console}});
    EXPECT_TRUE(screen->flip());
    EXPECT_EQ(cards.first.flips, 1);

    ASSERT_TRUE(screen->next_display());
    expect_picture_on(cards.second, kFirstCrtc, kWide, kHdmi);
    expect_state(cards.first, {{kFirstCrtc, first_console}});

    screen->release();
    EXPECT_FALSE(cards.first.master);
    EXPECT_FALSE(cards.second.master);
    expect_state(cards.second, {{kFirstCrtc, second_console}});
    ASSERT_TRUE(screen->acquire());
    EXPECT_TRUE(cards.first.master);
    expect_picture_on(cards.second, kFirstCrtc, kWide, kHdmi);

    screen.reset();
    expect_state(cards.first, {{kFirstCrtc, first_console}});
    expect_state(cards.second, {{kFirstCrtc, second_console}});
    EXPECT_FALSE(cards.first.open_now);
    EXPECT_FALSE(cards.second.open_now);
}

// A card another program holds (a desktop, another seat's) is left alone:
// closed, its displays not counted; taken while testpat was switched away,
// the next display key passes it by.
TEST(KmsScreenOnTwoCards, ACardHeldByAnotherProgramIsLeftAlone) {
    {
        TwoCards cards;
        cards.second.held_elsewhere = true;
        const CrtcState second_console{cards.second.config_of(kFirstCrtc), {kHdmi}};
        try {
            KmsScreen::open_on(open_each({&cards.first, &cards.second}), {.display = 1});
            ADD_FAILURE() << "display 2 was there";
        } catch (const ScreenUnavailable& e) {
            EXPECT_STREQ(e.what(), "there is no display 2 (1 connected to /dev/dri/card0)");
        }
        auto screen = KmsScreen::open_on(open_each({&cards.first, &cards.second}), {});
        expect_picture_on(cards.first, kFirstCrtc, kWide, kHdmi);
        EXPECT_FALSE(cards.second.open_now);
        EXPECT_FALSE(screen->next_display());
        expect_state(cards.second, {{kFirstCrtc, second_console}});
    }
    {
        TwoCards cards;
        cards.first.held_elsewhere = true;
        cards.second.held_elsewhere = true;
        try {
            KmsScreen::open_on(open_each({&cards.first, &cards.second}), {});
            ADD_FAILURE() << "a display was there";
        } catch (const ScreenUnavailable& e) {
            EXPECT_STREQ(e.what(), "/dev/dri/card1 is held by another program (a desktop?)");
        }
    }
    {
        TwoCards cards;
        auto screen = KmsScreen::open_on(open_each({&cards.first, &cards.second}), {});
        screen->release();
        cards.second.held_elsewhere = true;
        cards.second.shows(kFirstCrtc, kDesktopFramebuffer, kSquare, {kHdmi});
        const CrtcState desktops{cards.second.config_of(kFirstCrtc), {kHdmi}};
        ASSERT_TRUE(screen->acquire());
        EXPECT_FALSE(screen->next_display());
        expect_picture_on(cards.first, kFirstCrtc, kWide, kHdmi);
        screen.reset();
        expect_state(cards.second, {{kFirstCrtc, desktops}});
    }
}

}  // namespace
}  // namespace testpat::console_host
