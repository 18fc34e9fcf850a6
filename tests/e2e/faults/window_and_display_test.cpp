// The window closed on every screen and taken away by another client, the
// connection to the X server dropped, the X server gone under the program,
// redirected output that outlives the X server, and no display at all, for
// both deliverables.
#include <stdlib.h>

#include <filesystem>

#include "support/menu_page.h"
#include "testbed/x_server.h"
#include "testbed_names.h"
#include "testpat_on_xvfb.h"

namespace testpat::e2e {
namespace {

using WindowAndDisplay = TestpatOnXvfb;

// Closing the window is the power switch, wherever the program is.
TEST_P(WindowAndDisplay, ClosingTheWindowOnEveryScreenEndsAtOnceWithStatusZero) {
    for (const Screen& shown : every_screen()) {
        SCOPED_TRACE(shown.name);
        std::unique_ptr<Process> testpat;
        ASSERT_EQ(start_on(shown, testpat), "");
        const auto window = x->window_of(testpat->pid());
        ASSERT_TRUE(window);
        const std::vector<pid_t> helpers = descendants_of(testpat->pid());

        x->request_close(*window);
        EXPECT_TRUE(ends_as(*testpat, Ending::exit(0), "the window was closed"));
        EXPECT_EQ(stderr_text(), "");
        EXPECT_EQ(x->top_level_windows().size(), 0u);
        for (const pid_t helper : helpers)
            EXPECT_FALSE(process_exists(helper)) << "process " << helper << " left behind";
    }
}

// Another client takes the window away: destroys it, which is closing it
// as surely (the power switch again: status 0, nothing said), or drops the
// program's connection (xkill), which is a display lost: one line, and a
// failed exit status.
TEST_P(WindowAndDisplay, AnotherClientTakingTheWindowAwayEndsTheRun) {
    const struct {
        const char* what;
        const char* xdotool_command;
        Ending ending;
        const char* line;  // the start of the one line on standard error, or none
    } cases[] = {
        {"the window destroyed", "windowclose", Ending::exit(0), nullptr},
        {"the connection dropped", "windowkill", Ending::failure(),
         "testpat: the display was lost"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Process> testpat;
        ASSERT_EQ(start_at_the_menu(testpat), "");
        const auto window = x->window_of(testpat->pid());
        ASSERT_TRUE(window);
        x->xdotool({c.xdotool_command, std::to_string(*window)});
        EXPECT_TRUE(ends_as(*testpat, c.ending, c.what));
        const std::string err = stderr_text();
        if (c.line == nullptr) {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_EQ(err.rfind(c.line, 0), 0u) << err;
            EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
        }
        EXPECT_EQ(x->top_level_windows().size(), 0u);
    }
}

std::string await_on(XServer& server, const Picture& picture) {
    Screenshot shot;
    if (eventually([&] { return mismatch(shot = server.screenshot(), picture).empty(); },
                   kStartDeadline))
        return "";
    return report_mismatch(shot, picture);
}

// An X server that dies is a display lost: the program ends, says so in
// one line on standard error, fails, and does not spin on the way out.
// The server is one the test keeps no connection to (Xlib would end the
// test with it); screenshots and keys go through ImageMagick and xdotool.
TEST_P(WindowAndDisplay, AKilledXServerEndsTheRunInOneLine) {
    const Screen cases[] = {
        {"menu", {}, {menu(0)}},
        {"Lissajous pattern 1", {"Down", "Return"}, {lissajous(1, 2, 0)}},
    };
    for (const Screen& shown : cases) {
        SCOPED_TRACE(shown.name);
        const std::string files = scratch("lone x server");
        std::filesystem::create_directories(files);
        XServer server(tools, kScreenWidth, kScreenHeight, files, {}, Connection::Without);
        Process testpat({{GetParam()}, server.environment(), "/dev/null", scratch("stderr.txt")});
        // What the program used to start, measured on this machine under
        // its present load: leaving is far less work.
        const ProcessorMeter start_up(testpat.pid());
        ASSERT_EQ(await_on(server, menu(0)), "") << stderr_text();
        const ProcessorUse starting = start_up.so_far();
        if (!shown.keys.empty()) server.type(shown.keys);
        ASSERT_EQ(await_on(server, shown.looks.front()), "");

        const ProcessorMeter leaving(testpat.pid());
        server.kill();
        ASSERT_TRUE(testpat.ended_within(kEndDeadline))
            << "still running " << kEndDeadline.count() << " s after the X server died";
        const ProcessorUse left = leaving.so_far();
        EXPECT_TRUE(ended_as(testpat.wait_for(0ms), Ending::failure(), "the X server died"));
        const std::string err = stderr_text();
        EXPECT_EQ(err.rfind("testpat: the display was lost", 0), 0u) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
        // A program that spins on the way out uses the processor for as
        // long as it takes to leave.
        EXPECT_TRUE(left.cpu < starting.cpu || left.share() < 0.5)
            << "leaving took " << left.cpu.count() / 1e6 << " ms of processor time in "
            << left.wall.count() / 1e6 << " ms; starting took " << starting.cpu.count() / 1e6
            << " ms";
    }
}

// Redirected output goes out in 512-byte blocks. What was still waiting for
// its block when the X server died is written all the same: the menu drawn
// four times leaves 343 bytes after the first block.
TEST_P(WindowAndDisplay, AKilledXServerLosesNoRedirectedOutput) {
    const std::string files = scratch("lone x server");
    std::filesystem::create_directories(files);
    XServer server(tools, kScreenWidth, kScreenHeight, files, {}, Connection::Without);
    const std::string out_path = scratch("stdout.txt");
    Process testpat({{GetParam()}, server.environment(), out_path, scratch("stderr.txt")});
    ASSERT_EQ(await_on(server, menu(0, false)), "") << stderr_text();
    constexpr int kDrawings = 4;
    for (int visit = 1; visit < kDrawings; ++visit) {
        server.type({"F1"});
        ASSERT_EQ(await_on(server, help_page()), "");
        server.type({"space"});
        ASSERT_EQ(await_on(server, menu(0, false)), "");
    }
    const std::string expected = testpat::testing::menu_output(kDrawings);
    ASSERT_GT(expected.size() % 512, 0u);  // some of it still waits for its block

    server.kill();
    EXPECT_TRUE(ends_as(testpat, Ending::failure(), "the X server died"));
    EXPECT_EQ(stderr_text().rfind("testpat: the display was lost", 0), 0u) << stderr_text();
    EXPECT_EQ(read_file(out_path), expected);
}

INSTANTIATE_TEST_SUITE_P(Deliverables, WindowAndDisplay, ::testing::ValuesIn(deliverables()),
                         deliverable_name);

// Where no display can be opened the program says so in one line, and does
// not run on in a display that exists only in memory. No X server is
// needed for that. With nothing in the environment testpat looks for a
// graphics card: it runs where it can see none, so that it cannot take the
// console of the machine the tests run on.
class WithoutADisplay : public ::testing::TestWithParam<std::string> {};

TEST_P(WithoutADisplay, TheProgramSaysSoInOneLineAndFails) {
    const ScratchDir dir("testpat-e2e");
    const std::string err_path = dir / "stderr.txt";
    const std::vector<std::vector<std::string>> environments = {{}, {"SDL_VIDEODRIVER=x11"}};
    for (const auto& env : environments) {
        SCOPED_TRACE(env.empty() ? "empty environment" : env.front());
        // SDL_VIDEODRIVER chooses SDL: no graphics card is looked for.
        std::vector<std::string> argv = {GetParam()};
        if (env.empty()) argv.insert(argv.begin(), TESTPAT_WITHOUT_DISPLAY_DEVICES);
        Process testpat({argv, env, "/dev/null", err_path});
        const auto status = testpat.wait_for(kEndDeadline);
        const std::string err = read_file(err_path);
        if (status && status->exited() && status->code() == 77) GTEST_SKIP() << err;
        EXPECT_TRUE(ended_as(status, Ending::failure(), "starting without a display"));
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
        EXPECT_EQ(err.rfind("testpat: cannot open a display", 0), 0u) << err;
    }
}

INSTANTIATE_TEST_SUITE_P(Deliverables, WithoutADisplay, ::testing::ValuesIn(deliverables()),
                         deliverable_name);

}  // namespace
}  // namespace testpat::e2e
