// The help page, and Ctrl-Break wherever the program stands.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/byte_difference.h"
#include "support/help_page.h"
#include "support/image.h"
#include "support/session.h"
#include "text_screen.h"

namespace testpat::testing {
namespace {

using platform::console::StandardOutput;

// Each line in its own colour on black, on a page cleared to black.
TextScreen help_screen() {
    // Black on black everywhere first, so a stray visible cell outside the listed lines shows up
    // as a difference too.
    TextScreen screen(kBlackOnBlack);
    for (const HelpLine& line : kHelpLines)
        screen.put(line.column, line.row, line.text, line.colour);
    return screen;
}

// F1 is the sole key typed, so the run can end only by the host's power-off while the page waits
// for a key.
TEST(HelpPage, ShowsItsEighteenLines) {
    Session s;
    s.host.type_from(1, {keys::kF1});
    EXPECT_EQ(s.run().reason, EndReason::PowerOff);  // still waiting on the page
    EXPECT_EQ(first_difference(help_screen(), TextScreen::of(s.adapter())), "");
    EXPECT_EQ(s.adapter().text.cursor_column(), 77);
    EXPECT_EQ(s.adapter().text.cursor_row(), 23);
    // The cell under the cursor, counted from one here where the cursor calls count from zero:
    // (77, 23) and (78, 24) are the same place.
    EXPECT_EQ(s.attribute_at(78, 24), kBlackOnBlack);
}

// The page reads one code. What it leaves behind (an extended key's second
// code) is the menu's next key; the menu's drawings are counted on the
// redirected standard output.
TEST(HelpPage, AnyKeyLeavesItAndTheMenuTakesWhatIsLeft) {
    struct Case {
        const char* name;
        std::vector<BiosKey> keys;
        int drawings;
        int selected;  // -1: the help page is showing
    };
    // An extended key arrives as a zero, which ends the page, and then its second code, which the
    // menu reads. So F1 then Up closes the page and moves the highlight from entry 0 round to 7.
    // With F1 twice, the second F1's zero closes the page, the menu is drawn a second time, and
    // the leftover 59 opens the page again; 59 is also the semicolon, hence that row.
    const std::vector<Case> cases = {
        {"a letter", {keys::kF1, keys::character('x')}, 2, 0},
        {"Esc does not end the program", {keys::kF1, keys::kEscape}, 2, 0},
        {"Enter runs nothing", {keys::kF1, keys::kEnter}, 2, 0},
        {"Ctrl-C", {keys::kF1, keys::kCtrlC}, 2, 0},
        {"semicolon opens the page too", {keys::character(';'), keys::character('x')}, 2, 0},
        {"the selection is kept", {keys::kDown, keys::kDown, keys::kF1, keys::kLeft}, 2, 2},
        {"Down moves the highlight after the page", {keys::kF1, keys::kDown}, 2, 1},
        {"Up moves the highlight after the page", {keys::kDown, keys::kF1, keys::kUp}, 2, 0},
        {"Up wraps after the page", {keys::kF1, keys::kUp}, 2, 7},
        {"F1 brings the page back", {keys::kF1, keys::kF1}, 2, -1},
        {"and a key leaves it again", {keys::kF1, keys::kF1, keys::character('x')}, 3, 0},
    };
    for (const Case& c : cases) {
        Session s(StandardOutput::capture());
        s.host.type_from(1, c.keys);
        EXPECT_EQ(s.run().reason, EndReason::PowerOff) << c.name;
        const std::string& out = s.machine.standard_output().captured();
        int drawings = 0;
        // Each drawing of the menu writes the title once, so counting titles counts drawings, the
        // one at start included.
        for (size_t at = out.find(kTitle); at != std::string::npos; at = out.find(kTitle, at + 1))
            ++drawings;
        EXPECT_EQ(drawings, c.drawings) << c.name;
        // With standard output captured, the menu's header and instructions never reach the
        // screen, so the expected menu is built without them.
        const TextScreen expected =
            c.selected < 0 ? help_screen() : menu_screen(c.selected, kBlackOnBlack, false);
        EXPECT_EQ(first_difference(expected, TextScreen::of(s.adapter())), "") << c.name;
    }
}

// Ctrl-Break goes to the program's own handler, which does nothing: the
// run, stopped where it stands, is the same byte for byte, cell for cell and
// pixel for pixel as without it.
TEST(CtrlBreak, ChangesNothingAnywhere) {
    struct Key {
        uint64_t frame;
        BiosKey key;
    };
    struct Case {
        const char* where;
        std::vector<Key> keys;
        uint64_t break_frame;
    };
    // Each break falls after the screen in question is open and before a later key, which shows
    // that the program still takes keys afterwards. For the chart, four Ups go from entry 0
    // through 7, 6 and 5 to 4, Enter opens it at frame 5, the break comes at 7 and Down at 10.
    const std::vector<Case> cases = {
        {"menu", {{1, keys::kDown}, {3, keys::kDown}}, 2},
        {"help page", {{1, keys::kF1}, {5, keys::kDown}}, 3},
        {"chart",
         {{1, keys::kUp},
          {2, keys::kUp},
          {3, keys::kUp},
          {4, keys::kUp},
          {5, keys::kEnter},
          {10, keys::kDown}},
         7},
        {"crosshatch",
         {{1, keys::kUp},
          {2, keys::kUp},
          {3, keys::kUp},
          {4, keys::kEnter},
          {10, keys::kUp},
          {12, keys::kPageUp}},
         8},
    };
    struct Outcome {
        EndReason reason = EndReason::Returned;
        std::string output;
        TextScreen screen{0};
        Image picture{0, 0};
        uint8_t background = 0;
        uint64_t clears = 0;
    };
    for (const Case& c : cases) {
        // Both runs get a new session with the same keys and the same closing frame, so the break
        // is the one thing that differs. Results are copied into the outcome because the session
        // ends with the call.
        auto run = [&](bool with_break) {
            Session s(StandardOutput::capture());
            for (const Key& k : c.keys)
                s.host.type_at(k.frame, k.key);
            if (with_break) s.host.ctrl_break_at(c.break_frame);
            // Later than the last key of any case, at frame 12, so every key is delivered before
            // the power goes.
            s.host.close_at(20);
            Outcome o;
            o.reason = s.run().reason;
            o.output = s.machine.standard_output().captured();
            o.screen = TextScreen::of(s.adapter());
            o.picture = Image::visible(s.adapter());
            // The picture holds colour indices only, so a change in what colour 0 looks like has
            // to be compared separately.
            o.background = s.adapter().palette.get(0);
            // A needless redraw would leave the same pixels behind; the count of clears gives it
            // away.
            o.clears = s.machine.graphics().counters.clears;
            return o;
        };
        const Outcome plain = run(false);
        const Outcome broken = run(true);
        // Checked for both runs, since two runs that ended early in the same way would otherwise
        // compare equal.
        EXPECT_EQ(plain.reason, EndReason::PowerOff) << c.where;
        EXPECT_EQ(broken.reason, EndReason::PowerOff) << c.where;
        EXPECT_PRED_FORMAT2(BytesEqual, plain.output, broken.output) << c.where;
        EXPECT_EQ(first_difference(plain.screen, broken.screen), "") << c.where;
        EXPECT_EQ(first_difference(plain.picture, broken.picture), "") << c.where;
        EXPECT_EQ(broken.background, plain.background) << c.where;
        EXPECT_EQ(broken.clears, plain.clears) << c.where;
    }
}

}  // namespace
}  // namespace testpat::testing
