// The main menu through the headless host: what it shows, how keys move the
// highlight, how the run ends and what it leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/byte_difference.h"
#include "support/session.h"
#include "text_screen.h"

namespace testpat::testing {
namespace {

using platform::console::StandardOutput;

// The entry drawn black on green, or -1 unless exactly one entry is
// highlighted over exactly its own cells and every other is green on black.
int highlighted_entry(const platform::vga::Adapter& adapter) {
    const TextScreen screen = TextScreen::of(adapter);
    int found = -1;
    for (int n = 0; n < 8; ++n) {
        const auto [row, text] = kEntries[n];
        const uint8_t first = screen.at(3, row).attribute;
        if (first != kEntry && first != kHighlight) return -1;
        for (int column = 3; column < 3 + static_cast<int>(text.size()); ++column)
            if (screen.at(column, row).attribute != first) return -1;
        if (screen.at(3 + static_cast<int>(text.size()), row).attribute == kHighlight) return -1;
        if (first == kHighlight) {
            if (found != -1) return -1;
            found = n;
        }
    }
    return found;
}

std::string console_lines() {
    return std::string(kTitle) + std::string(kNotice) + std::string(kNavigate) +
           std::string(kSelect) + std::string(kHelp);
}

// The program starts wherever the shell left the cursor, in the colours of
// the cell under it.
void start_on_a_used_screen(Session& s) {
    s.machine.adapter().text.put(9, 4, platform::vga::Cell{'$', 0x1e});
    s.machine.adapter().text.set_cursor(9, 4);
}

TEST(Menu, StartUpScreen) {
    Session s;
    start_on_a_used_screen(s);
    const RunResult result = s.run();  // no keys: the run stops at the first getch
    EXPECT_EQ(result.reason, EndReason::PowerOff);
    EXPECT_EQ(kNotice.size(), 64u);
    // The first clear is in the colours found at start, yellow on blue
    // here; the entries take that blue. Entry 0 was painted once more, in
    // the menu's own colours, before it was highlighted.
    TextScreen expected = menu_screen(0, 0x1e);
    for (int n = 1; n < 8; ++n)
        expected.put(3, kEntries[n].row, kEntries[n].text, 0x12);
    EXPECT_EQ(first_difference(expected, TextScreen::of(s.adapter())), "");
    EXPECT_FALSE(s.adapter().text.cursor_shape().visible);
    EXPECT_EQ(s.adapter().text.cursor_column(), 77);
    EXPECT_EQ(s.adapter().text.cursor_row(), 23);
}

TEST(Menu, IsDrawnAfreshOnBlackWhenAPatternReturns) {
    Session s;
    s.host.type_from(1,
                     {keys::kDown, keys::kDown, keys::kDown, keys::kEnter, keys::character('x')});
    EXPECT_EQ(s.run().reason, EndReason::PowerOff);
    EXPECT_EQ(first_difference(menu_screen(3, kBlackOnBlack), TextScreen::of(s.adapter())), "");
    // The cursor is back to its normal shape, parked on a black-on-black cell.
    EXPECT_EQ(s.adapter().text.cursor_shape(), platform::vga::TextMemory::kNormalCursor);
    EXPECT_EQ(s.adapter().text.cursor_column(), 77);
    EXPECT_EQ(s.adapter().text.cursor_row(), 23);
    EXPECT_EQ(s.attribute_at(78, 24), kBlackOnBlack);
}

TEST(Menu, KeysMoveTheHighlightWithWrapAround) {
    const BiosKey up = keys::kUp, down = keys::kDown;
    struct Case {
        const char* name;
        std::vector<BiosKey> keys;
        int selected;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, 0},
        {"up from EXIT wraps to the last entry", {up}, 7},
        {"up twice", {up, up}, 6},
        {"down", {down}, 1},
        {"down to the last entry", {down, down, down, down, down, down, down}, 7},
        {"down from the last entry wraps to EXIT", {up, down}, 0},
        {"eight downs come round", {down, down, down, down, down, down, down, down}, 0},
        {"capital H is Up", {keys::character('H')}, 7},
        {"capital P is Down", {keys::character('P')}, 1},
        {"an extended key acts on its second code", {BiosKey{80, 0}, BiosKey{80, 0}}, 2},
        {"other keys change nothing",
         {down, keys::kLeft, keys::kRight, keys::kPageUp, keys::kPageDown, keys::kCtrlPageUp,
          keys::kCtrlPageDown, keys::character('h'), keys::character('p'), keys::kCtrlC,
          BiosKey{0, 0}, BiosKey{0x48, 0xe0}, BiosKey{200, 0}},
         1},
    };
    for (const Case& c : cases) {
        Session s;
        s.host.type_from(1, c.keys);
        EXPECT_EQ(s.run().reason, EndReason::PowerOff) << c.name;
        EXPECT_EQ(highlighted_entry(s.adapter()), c.selected) << c.name;
    }
}

// One step from every entry, both ends and their neighbours above all. The
// entry a step starts from is reached with Downs from EXIT, so no row
// depends on a wrap that another row checks.
TEST(Menu, EachEntryStepsToItsNeighbours) {
    struct Step {
        const char* name;
        int from;
        BiosKey key;
        int to;
    };
    const BiosKey up = keys::kUp, down = keys::kDown;
    const Step steps[] = {
        {"Up from EXIT wraps to the last entry", 0, up, 7},
        {"Up from the second entry to EXIT", 1, up, 0},
        {"Up from the third entry", 2, up, 1},
        {"Up from the middle", 4, up, 3},
        {"Up from the last but one", 6, up, 5},
        {"Up from the last entry", 7, up, 6},
        {"Down from EXIT", 0, down, 1},
        {"Down from the second entry", 1, down, 2},
        {"Down from the middle", 4, down, 5},
        {"Down from the last but two", 5, down, 6},
        {"Down from the last but one to the last", 6, down, 7},
        {"Down from the last entry wraps to EXIT", 7, down, 0},
    };
    for (const Step& step : steps) {
        std::vector<BiosKey> script(step.from, down);
        script.push_back(step.key);
        Session s;
        s.host.type_from(1, script);
        EXPECT_EQ(s.run().reason, EndReason::PowerOff) << step.name;
        EXPECT_EQ(highlighted_entry(s.adapter()), step.to) << step.name;
    }
}

// Every code there is, plain and extended, one a frame, except the three
// that leave the menu: after each, exactly one entry carries the highlight,
// the one the arrows' codes have moved it to.
TEST(Menu, EveryOtherKeyCode) {
    std::vector<BiosKey> script;
    std::vector<int> selected;
    int selection = 0;
    for (int code = 0; code < 256; ++code) {
        if (code == 13 || code == 27 || code == 59) continue;
        for (const BiosKey key :
             {BiosKey{0, static_cast<uint8_t>(code)}, BiosKey{static_cast<uint8_t>(code), 0}}) {
            if (key == BiosKey{0, 0}) continue;
            script.push_back(key);
            if (code == 72) selection = (selection + 7) % 8;
            if (code == 80) selection = (selection + 1) % 8;
            selected.push_back(selection);
        }
    }
    Session s;
    const uint64_t frame = s.host.type_from(1, script);
    s.host.type_at(frame, keys::kEscape);
    // The menu acts on the key typed at frame f before the next frame.
    std::vector<int> shown(script.size() + 2, -2);
    s.host.observe([&](uint64_t f, const platform::host::PresentRequest&) {
        if (f < shown.size()) shown[f] = highlighted_entry(s.adapter());
    });
    EXPECT_EQ(s.run().reason, EndReason::Returned);
    for (size_t n = 0; n < script.size(); ++n)
        ASSERT_EQ(shown[n + 2], selected[n]) << "after key " << n;
}

TEST(Menu, KeyFlood) {
    Session s;
    for (int n = 0; n < 40; ++n)
        s.host.type_at(1, keys::kDown);
    EXPECT_EQ(s.run().reason, EndReason::PowerOff);
    EXPECT_EQ(highlighted_entry(s.adapter()), 15 % 8);  // the keyboard keeps fifteen
}

// With standard output in a file, its bytes tell how often the menu was
// drawn: the header and the instructions once per drawing, between the
// save and the restore of the cursor position.
TEST(Menu, StandardOutputBytesWhenRedirected) {
    struct Case {
        const char* name;
        std::vector<BiosKey> keys;
        int drawings;
    };
    const std::vector<Case> cases = {
        {"Esc ends at once", {keys::kEscape}, 1},
        {"Enter on EXIT draws the menu once more", {keys::kEnter}, 2},
        {"extended Esc", {BiosKey{27, 0}}, 1},
        {"extended Enter", {BiosKey{13, 0}}, 2},
        {"moving the highlight draws nothing", {keys::kDown, keys::kUp, keys::kEscape}, 1},
        {"the help page", {keys::kF1, keys::character('x'), keys::kEscape}, 2},
        {"a chart",
         {keys::kUp, keys::kUp, keys::kUp, keys::kUp, keys::kEnter, keys::kEnter, keys::kEscape},
         2},
    };
    for (const Case& c : cases) {
        Session s(StandardOutput::capture());
        s.host.type_from(1, c.keys);
        const RunResult result = s.run();
        EXPECT_EQ(result.reason, EndReason::Returned) << c.name;
        std::string expected = "\033[s";
        for (int n = 0; n < c.drawings; ++n)
            expected += console_lines();
        expected += "\033[u";
        EXPECT_PRED_FORMAT2(BytesEqual, expected, s.machine.standard_output().captured()) << c.name;
    }
}

TEST(Menu, RedirectedOutputLeavesOnlyTheEntriesOnTheScreen) {
    Session s(StandardOutput::capture());
    s.host.type_from(1, {keys::kDown});
    s.run();
    EXPECT_EQ(first_difference(menu_screen(1, kLightGrey, false), TextScreen::of(s.adapter())), "");
}

TEST(Menu, LeavesABlankLightGreyScreenWithTheCursorHome) {
    for (const BiosKey key : {keys::kEscape, keys::kEnter}) {
        Session s;
        start_on_a_used_screen(s);
        s.host.type_from(1, {keys::kDown, keys::kUp, key});
        const RunResult result = s.run();
        EXPECT_EQ(result.reason, EndReason::Returned);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(first_difference(TextScreen(kLightGrey), TextScreen::of(s.adapter())), "");
        EXPECT_EQ(s.adapter().text.cursor_shape(), platform::vga::TextMemory::kNormalCursor);
        EXPECT_EQ(s.adapter().text.cursor_column(), 0);
        EXPECT_EQ(s.adapter().text.cursor_row(), 0);
        // Ctrl-Break ends the program again, as before the run.
        EXPECT_EQ(s.machine.vectors().get(0x1b), &platform::runtime::start_up_ctrl_break);
    }
}

}  // namespace
}  // namespace testpat::testing
