// The menu and the help page of both deliverables, as a user sees them;
// what the menu writes to a redirected standard output; how little it
// does while it waits.
#include <thread>

#include "screen_updates.h"
#include "support/byte_difference.h"
#include "support/menu_page.h"
#include "testpat_on_xvfb.h"

namespace testpat::e2e {
namespace {

using MenuAndHelp = TestpatOnXvfb;

// Down and Up move the highlight, which wraps from the first entry to the
// last and back; F1 shows the help page, any key leaves it, and the
// selection is kept.
TEST_P(MenuAndHelp, HighlightWrapsAndTheHelpPageComesAndGoes) {
    std::unique_ptr<Process> testpat;
    ASSERT_EQ(start_at_the_menu(testpat), "");
    x->type({"Down"});
    ASSERT_EQ(await(menu(1)), "");
    x->type({"Up"});
    ASSERT_EQ(await(menu(0)), "");
    x->type({"Up"});
    ASSERT_EQ(await(menu(7)), "");
    x->type({"Down"});
    ASSERT_EQ(await(menu(0)), "");
    x->type({"F1"});
    ASSERT_EQ(await(help_page()), "");
    x->type({"Return"});
    ASSERT_EQ(await(menu(0)), "");
    x->type({"Down", "Down", "F1"});
    ASSERT_EQ(await(help_page()), "");
    x->type({"space"});
    ASSERT_EQ(await(menu(2)), "");
    expect_esc_ends_the_run(*testpat);
    EXPECT_EQ(stderr_text(), "");
}

// Standard output redirected to a file gets exactly what the menu writes
// with printf: the cursor save, the header, the instructions, the restore;
// the screen shows the menu without them.
TEST_P(MenuAndHelp, RedirectedStandardOutputGetsTheExactBytes) {
    using namespace testpat::testing;
    const std::string path = scratch("stdout.txt");
    auto testpat = start(path);
    ASSERT_EQ(await(menu(0, false), kStartDeadline), "") << stderr_text();
    expect_esc_ends_the_run(*testpat);
    EXPECT_EQ(kNotice.size(), 64u);  // the maker's notice, one line
    const std::string expected = "\033[s" + std::string(kTitle) + std::string(kNotice) +
                                 std::string(kNavigate) + std::string(kSelect) +
                                 std::string(kHelp) + "\033[u";
    EXPECT_PRED_FORMAT2(BytesEqual, expected, read_file(path));
}

// At the menu the program sleeps until a key comes. Its cursor is hidden
// and nothing on it blinks, so the picture does not change and nothing is
// drawn, as the X server counts its drawing (an animation would draw every
// frame, a visible cursor every blink); and the process uses next to no
// processor time: a sleeping one uses none, however busy the machine.
TEST_P(MenuAndHelp, SleepsWhileTheMenuWaitsForAKey) {
    std::unique_ptr<Process> testpat;
    ASSERT_EQ(start_at_the_menu(testpat), "");
    const ScreenUpdates updates(x->display());
    const ProcessorMeter meter(testpat->pid());
    std::this_thread::sleep_for(2s);
    const long drawn = updates.so_far();
    const ProcessorUse waited = meter.so_far();
    // The count's first report may be the screen as it found it.
    EXPECT_LE(drawn, 1) << "times the screen was drawn in " << waited.wall.count() / 1e9 << " s";
    EXPECT_LT(waited.share(), 0.05)
        << waited.cpu.count() / 1e6 << " ms of processor in " << waited.wall.count() / 1e6 << " ms";
    expect_esc_ends_the_run(*testpat);
}

INSTANTIATE_TEST_SUITE_P(Deliverables, MenuAndHelp, ::testing::ValuesIn(deliverables()),
                         deliverable_name);

}  // namespace
}  // namespace testpat::e2e
