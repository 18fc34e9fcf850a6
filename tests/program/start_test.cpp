// Starting on a chosen screen, and tapping the menu: both type the menu's
// own keys, so what they lead to is checked by running the real program on
// them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/menu_taps.h"
#include "host/start_screens.h"
#include "support/session.h"
#include "text_screen.h"

namespace testpat::testing {
namespace {

using platform::host::MenuTaps;
using platform::host::start_screen_keys;
using platform::vga::Mode;

// The entry highlighted on the menu's screen, or -1.
int highlighted(const platform::vga::Adapter& adapter) {
    if (adapter.mode() != Mode::Text80x25) return -1;
    const TextScreen screen = TextScreen::of(adapter);
    int found = -1;
    for (int n = 0; n < 8; ++n) {
        const uint8_t attribute = screen.at(3, kEntries[n].row).attribute;
        if (attribute == kHighlight) found = found == -1 ? n : -2;
    }
    return found < 0 ? -1 : found;
}

// Each name leads where its entry is, from the menu as it starts: the
// pattern's mode is on the screen, and Esc (any key for a chart) comes
// back to the menu with that entry highlighted.
TEST(StartScreens, EachNameLeadsToItsScreen) {
    struct Case {
        const char* name;
        int entry;  // -1: the help page
        Mode mode;
    };
    const Case cases[] = {
        {"lissajous1", 1, Mode::Graphics640x350}, {"lissajous2", 2, Mode::Graphics640x350},
        {"bars1", 3, Mode::Graphics640x480},      {"bars2", 4, Mode::Graphics640x480},
        {"crosshatch", 5, Mode::Graphics640x480}, {"dots", 6, Mode::Graphics640x480},
        {"hv", 7, Mode::Graphics640x480},         {"help", -1, Mode::Text80x25},
    };
    ASSERT_EQ(platform::host::start_screens().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto keys = start_screen_keys(c.name);
        ASSERT_TRUE(keys.has_value());
        ASSERT_LE(keys->size(), 15u) << "more than the keyboard buffer holds";

        Session on;
        on.host.type_from(1, *keys);
        on.host.set_frame_limit(120);
        on.run();
        EXPECT_EQ(on.adapter().mode(), c.mode);
        if (c.entry < 0) {
            EXPECT_EQ(on.row_text(1).substr(2, 11), "Directions:");
        }

        Session back;
        std::vector<platform::console::BiosKey> there = *keys;
        there.push_back(keys::kEscape);
        back.host.type_from(1, there);
        back.host.set_frame_limit(200);
        back.run();
        EXPECT_EQ(highlighted(back.adapter()), c.entry < 0 ? 0 : c.entry);
    }
}

TEST(StartScreens, OtherNamesAreNone) {
    for (const char* name : {"", "menu", "Crosshatch", "lissajous", "lissajous3", "bars", "hv "})
        EXPECT_FALSE(start_screen_keys(name).has_value()) << "'" << name << "'";
    EXPECT_EQ(platform::host::start_screen_names(),
              "lissajous1, lissajous2, bars1, bars2, crosshatch, dots, hv, help");
}

// A tap on an entry's row brings the highlight there the short way round;
// the gaps, the margin and other screens type nothing. Columns and rows
// from 0, as text memory counts them.
TEST(MenuTaps, ATapBringsTheHighlightToItsEntry) {
    namespace keys = platform::console::keys;
    struct Case {
        int highlight;  // typed as Down presses before the tap
        int column, row;
        std::vector<platform::console::BiosKey> expected;
    };
    using K = std::vector<platform::console::BiosKey>;
    const Case cases[] = {
        {0, 10, 7, K{keys::kDown}},                                          // Lissajous 1
        {0, 40, 10, K{keys::kDown, keys::kDown, keys::kDown, keys::kDown}},  // bars 2
        {0, 2, 13, K{keys::kUp}},                                            // HV, round the top
        {0, 79, 11, K{keys::kUp, keys::kUp, keys::kUp}},  // crosshatch, far right
        {3, 2, 5, K{keys::kUp, keys::kUp, keys::kUp}},    // back to EXIT
        {7, 5, 5, K{keys::kDown}},                        // from HV to EXIT, round
        {0, 2, 5, K{}},                                   // EXIT, highlighted: selected
        {3, 2, 9, K{}},                                   // bars 1, highlighted: selected
        {0, 1, 7, K{}},                                   // left of the entries
        {0, 10, 6, K{}},                                  // the gap under EXIT
        {0, 10, 14, K{}},                                 // under the last entry
        {0, 10, 20, K{}},                                 // the instructions
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("highlight " + std::to_string(c.highlight) + ", tap at " +
                     std::to_string(c.column) + "," + std::to_string(c.row));
        Session s;
        s.host.type_from(1, std::vector<platform::console::BiosKey>(c.highlight, keys::kDown));
        s.run();
        ASSERT_EQ(highlighted(s.adapter()), c.highlight);
        EXPECT_EQ(MenuTaps().tap(s.adapter().text, c.column, c.row), c.expected);
    }
}

// A second tap on the entry a tap selected runs it; a tap elsewhere in
// between, or the run itself, makes the next tap on it a first again. The
// keys are typed into the program to see where they lead.
TEST(MenuTaps, ASecondTapOnTheSelectedEntryRunsIt) {
    const platform::console::BiosKey enter = keys::kEnter;
    using K = std::vector<platform::console::BiosKey>;
    MenuTaps taps;
    Session first;
    first.run();
    EXPECT_EQ(taps.tap(first.adapter().text, 2, 5), K{});  // EXIT: selected, not run
    EXPECT_EQ(taps.tap(first.adapter().text, 2, 5), K{enter});
    EXPECT_EQ(taps.tap(first.adapter().text, 2, 5), K{});  // a first tap again

    const K select = taps.tap(first.adapter().text, 20, 11);  // crosshatch
    Session second;
    second.host.type_from(1, select);
    second.run();
    ASSERT_EQ(highlighted(second.adapter()), 5);
    const K elsewhere(4, keys::kDown);  // Lissajous 1, four down or four up
    EXPECT_EQ(taps.tap(second.adapter().text, 20, 7), elsewhere);
    EXPECT_EQ(taps.tap(second.adapter().text, 20, 11), K{});  // a first tap again
    const K run = taps.tap(second.adapter().text, 20, 11);
    ASSERT_EQ(run, K{enter});

    Session third;
    K all = select;
    all.insert(all.end(), run.begin(), run.end());
    third.host.type_from(1, all);
    third.host.set_frame_limit(60);
    third.run();
    EXPECT_EQ(third.adapter().mode(), Mode::Graphics640x480);
}

TEST(MenuTaps, OtherScreensTypeNothing) {
    MenuTaps taps;
    Session help;
    help.host.type_from(1, {keys::kF1});
    help.run();
    for (int row = 0; row < 25; ++row)
        EXPECT_TRUE(taps.tap(help.adapter().text, 10, row).empty()) << "row " << row;
    // A blank screen, and one where two entries look highlighted.
    platform::vga::TextMemory blank;
    EXPECT_TRUE(taps.tap(blank, 10, 7).empty());
    Session s;
    s.run();
    platform::vga::TextMemory twice = s.adapter().text;
    for (int column = 2; column < 2 + 11; ++column)
        twice.put(column, 12, {twice.cell(column, 12).character, 0x20});
    EXPECT_TRUE(taps.tap(twice, 10, 7).empty());
    EXPECT_TRUE(taps.tap(twice, 10, 7).empty());
}

}  // namespace
}  // namespace testpat::testing
