// Signals while testpat runs, for both deliverables: SIGTERM ends it as it
// would any process; SIGINT, from kill or from a terminal's ^C, is
// Ctrl-Break and changes nothing, and the terminal is left as it was.
#include <signal.h>
#include <termios.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "support/picture_files.h"
#include "terminal_session.h"
#include "testpat_on_xvfb.h"

namespace testpat::e2e {
namespace {

using Signals = TestpatOnXvfb;

TEST_P(Signals, TerminationSignalOnEveryScreenEndsTheProcessCleanly) {
    for (const Screen& shown : every_screen()) {
        SCOPED_TRACE(shown.name);
        std::unique_ptr<Process> testpat;
        ASSERT_EQ(start_on(shown, testpat), "");
        testpat->send(SIGTERM);
        EXPECT_TRUE(ends_as(*testpat, Ending::signal(SIGTERM), "SIGTERM"));
        EXPECT_EQ(stderr_text(), "");
        EXPECT_EQ(x->top_level_windows().size(), 0u);
    }
}

// SIGINT at the menu, and Ctrl+Pause typed there, which is Ctrl-Break on
// the keyboard: the screen stays as it was to the pixel, and the menu goes
// on answering and ends as usual.
TEST_P(Signals, InterruptSignalAndCtrlPauseChangeNothingAtTheMenu) {
    std::unique_ptr<Process> testpat;
    ASSERT_EQ(start_at_the_menu(testpat), "");
    const Screenshot before = screen;
    testpat->send(SIGINT);
    x->type({"ctrl+Pause"});
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(testpat->running()) << testpat->wait_for(0ms)->describe();
    const Screenshot after = x->screenshot();
    EXPECT_EQ(testpat::testing::rgb_difference({before.width, before.height, before.pixels.data()},
                                               {after.width, after.height, after.pixels.data()}),
              "");
    x->type({"Down"});
    EXPECT_EQ(await(menu(1)), "");
    expect_esc_ends_the_run(*testpat);
    EXPECT_EQ(stderr_text(), "");
}

// A few SIGINTs at the menu, on the help page and in an animated pattern:
// each screen stays as it was and goes on answering its keys.
TEST_P(Signals, InterruptSignalChangesNothingOnTheHelpPageOrInAPattern) {
    const auto interrupt = [](Process& testpat) {
        for (int i = 0; i < 3; ++i)
            testpat.send(SIGINT);
    };
    std::unique_ptr<Process> testpat;
    ASSERT_EQ(start_at_the_menu(testpat), "");
    x->type({"F1"});
    ASSERT_EQ(await(help_page()), "");
    interrupt(*testpat);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(report_mismatch(x->screenshot(), help_page()), "");
    x->type({"Return"});
    ASSERT_EQ(await(menu(0)), "");

    open_entry(1);
    ASSERT_EQ(await(lissajous(1, 2, 0)), "");
    interrupt(*testpat);
    const Rect box = possibly_showing(kMode350, lissajous_bounds(1));
    EXPECT_EQ(await_change(lissajous(1, 2, 0), box), "") << "the figure stopped";
    x->type({"Prior"});
    EXPECT_EQ(await(lissajous(1, 3, 0)), "");
    x->type({"Escape"});
    ASSERT_EQ(await(menu(1)), "");
    expect_esc_ends_the_run(*testpat);
    EXPECT_EQ(stderr_text(), "");
}

bool same_settings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), b.c_cc) &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

// Started from a terminal, testpat is its foreground process: ^C typed there
// while it runs (at the menu and in a pattern) does nothing, testpat writes
// nothing on the terminal, and after Esc the terminal's settings are the
// ones it had before, with ^C a signal again.
TEST_P(Signals, CtrlCOnTheTerminalDoesNothingAndTheTerminalIsLeftAsItWas) {
    TerminalSession terminal;
    const termios before = terminal.settings();
    ASSERT_TRUE(before.c_lflag & ISIG) << "the new terminal does not make ^C a signal";
    const std::string ctrl_c(1, static_cast<char>(before.c_cc[VINTR]));
    terminal.start({GetParam()}, x->environment());
    ASSERT_EQ(await(menu(0), kStartDeadline), "");

    terminal.type(ctrl_c);
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(terminal.process().running()) << terminal.process().wait_for(0ms)->describe();
    EXPECT_EQ(report_mismatch(x->screenshot(), menu(0)), "");
    open_entry(5);
    ASSERT_EQ(await(crosshatch(2, 0)), "");
    terminal.type(ctrl_c);
    x->type({"Up"});
    EXPECT_EQ(await(crosshatch(3, 0)), "") << "the crosshatch stopped answering";
    x->type({"Escape"});
    ASSERT_EQ(await(menu(5)), "");

    x->type({"Escape"});
    EXPECT_TRUE(ends_as(terminal.process(), Ending::exit(0), "Esc at the menu"));
    const termios after = terminal.settings();
    EXPECT_TRUE(same_settings(before, after));
    EXPECT_TRUE(after.c_lflag & ISIG);
    // All the terminal shows is its own echo of the two ^C.
    const bool echoed = (before.c_lflag & ECHO) && (before.c_lflag & ECHOCTL);
    EXPECT_EQ(terminal.shown(), echoed ? "^C^C" : "");

    // The next program on the terminal is ended by ^C as usual.
    terminal.start({"/bin/sleep", "30"}, {});
    terminal.type(ctrl_c);
    EXPECT_TRUE(ends_as(terminal.process(), Ending::signal(SIGINT), "^C on the terminal"));
}

INSTANTIATE_TEST_SUITE_P(Deliverables, Signals, ::testing::ValuesIn(deliverables()),
                         deliverable_name);

}  // namespace
}  // namespace testpat::e2e
