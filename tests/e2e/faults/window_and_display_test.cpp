// The window closed on every screen and destroyed by another client, the
// connection to the X server dropped, the X server gone under the program,
// redirected output that outlives the X server, and no display at all, for
// both deliverables.
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <poll.h>

#include <filesystem>

#include "eventually.h"
#include "lone_x_server.h"
#include "support/menu_page.h"
#include "testpat_on_xvfb.h"

namespace testpat::e2e {
namespace {

using WindowAndDisplay = TestpatOnXvfb;

// Closing the window is the power switch, wherever the program is.
TEST_P(WindowAndDisplay, ClosingTheWindowOnEveryScreenEndsAtOnceWithStatusZero) {
    for (const Screen& shown : every_screen()) {
        SCOPED_TRACE(shown.name);
        std::unique_ptr<ChildProcess> testpat;
        ASSERT_EQ(start_on(shown, testpat), "");
        const auto window = x->window_of(testpat->pid());
        ASSERT_TRUE(window);
        const std::vector<pid_t> helpers = descendants_of(testpat->pid());

        x->request_close(*window);
        const auto status = testpat->wait_for(500ms);
        ASSERT_TRUE(status) << "still running half a second after the window was closed";
        EXPECT_TRUE(status->exited() && status->code() == 0) << status->describe();
        EXPECT_EQ(stderr_text(), "");
        EXPECT_EQ(x->top_level_windows().size(), 0u);
        for (const pid_t helper : helpers)
            EXPECT_FALSE(process_exists(helper)) << "process " << helper << " left behind";
    }
}

// A window destroyed by another client is closed as surely: the power
// switch again.
TEST_P(WindowAndDisplay, AWindowDestroyedByAnotherClientEndsAtOnceWithStatusZero) {
    std::unique_ptr<ChildProcess> testpat;
    ASSERT_EQ(start_at_the_menu(testpat), "");
    const auto window = x->window_of(testpat->pid());
    ASSERT_TRUE(window);
    x->xdotool({"windowclose", std::to_string(*window)});
    const auto status = testpat->wait_for(1s);
    ASSERT_TRUE(status) << "still running a second after the window was destroyed";
    EXPECT_TRUE(status->exited() && status->code() == 0) << status->describe();
    EXPECT_EQ(stderr_text(), "");
    EXPECT_EQ(x->top_level_windows().size(), 0u);
}

// A connection the X server drops (xkill) is a display lost: one line, and
// a failed exit status.
TEST_P(WindowAndDisplay, ADroppedConnectionSaysSoInOneLine) {
    std::unique_ptr<ChildProcess> testpat;
    ASSERT_EQ(start_at_the_menu(testpat), "");
    const auto window = x->window_of(testpat->pid());
    ASSERT_TRUE(window);
    x->xdotool({"windowkill", std::to_string(*window)});
    const auto status = testpat->wait_for(1s);
    ASSERT_TRUE(status) << "still running a second after its connection was dropped";
    EXPECT_TRUE(status->exited() && status->code() != 0) << status->describe();
    const std::string err = stderr_text();
    EXPECT_EQ(err.rfind("testpat: the display was lost", 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

// Waits up to `timeout` for process `pid` to end, leaving it unreaped so
// that what it used can still be read.
bool ends_within(pid_t pid, std::chrono::milliseconds timeout) {
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) return false;
    pollfd ended{pidfd, POLLIN, 0};
    const bool done = poll(&ended, 1, static_cast<int>(timeout.count())) == 1;
    close(pidfd);
    return done;
}

std::string await_on(LoneXServer& server, const Picture& picture) {
    Screenshot shot;
    if (eventually([&] { return mismatch(shot = server.screenshot(), picture).empty(); }, 10s))
        return "";
    return report_mismatch(shot, picture);
}

// An X server that dies is a display lost: out within a second, one line
// on standard error, a failed status, and no spinning on the way out.
TEST_P(WindowAndDisplay, AKilledXServerEndsTheRunInOneLine) {
    const Screen cases[] = {
        {"menu", {}, {menu(0)}},
        {"Lissajous pattern 1", {"Down", "Return"}, {lissajous(1, 2, 0)}},
    };
    for (const Screen& shown : cases) {
        SCOPED_TRACE(shown.name);
        const std::string files = scratch("lone x server");
        std::filesystem::create_directories(files);
        LoneXServer server(tools, files);
        ChildProcess testpat(
            {{GetParam()}, server.environment(), "/dev/null", scratch("stderr.txt")});
        ASSERT_EQ(await_on(server, menu(0)), "") << stderr_text();
        if (!shown.keys.empty()) server.type(shown.keys);
        ASSERT_EQ(await_on(server, shown.looks.front()), "");

        const long before = cpu_ticks(testpat.pid());
        server.kill();
        ASSERT_TRUE(ends_within(testpat.pid(), 1s)) << "still running a second after";
        const long used = cpu_ticks(testpat.pid()) - before;
        const auto status = testpat.wait_for(0ms);
        ASSERT_TRUE(status);
        EXPECT_TRUE(status->exited() && status->code() != 0) << status->describe();
        const std::string err = stderr_text();
        EXPECT_EQ(err.rfind("testpat: the display was lost", 0), 0u) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
        // Noticing and leaving take a few milliseconds of processor time.
        EXPECT_LE(used * 1000 / sysconf(_SC_CLK_TCK), 150) << used << " ticks";
    }
}

// Redirected output goes out in 512-byte blocks. What was still waiting for
// its block when the X server died is written all the same: the menu drawn
// four times leaves 343 bytes after the first block.
TEST_P(WindowAndDisplay, AKilledXServerLosesNoRedirectedOutput) {
    const std::string files = scratch("lone x server");
    std::filesystem::create_directories(files);
    LoneXServer server(tools, files);
    const std::string out_path = scratch("stdout.txt");
    ChildProcess testpat({{GetParam()}, server.environment(), out_path, scratch("stderr.txt")});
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
    const auto status = testpat.wait_for(5s);
    ASSERT_TRUE(status) << "still running five seconds after the X server died";
    EXPECT_TRUE(status->exited() && status->code() != 0) << status->describe();
    EXPECT_EQ(stderr_text().rfind("testpat: the display was lost", 0), 0u) << stderr_text();
    EXPECT_EQ(read_whole_file(out_path), expected);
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
    char dir[] = "/tmp/testpat-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string err_path = std::string(dir) + "/stderr.txt";
    const std::vector<std::vector<std::string>> environments = {{}, {"SDL_VIDEODRIVER=x11"}};
    for (const auto& env : environments) {
        SCOPED_TRACE(env.empty() ? "empty environment" : env.front());
        // SDL_VIDEODRIVER chooses SDL: no graphics card is looked for.
        std::vector<std::string> argv = {GetParam()};
        if (env.empty()) argv.insert(argv.begin(), TESTPAT_WITHOUT_DISPLAY_DEVICES);
        ChildProcess testpat({argv, env, "/dev/null", err_path});
        const auto status = testpat.wait_for(10s);
        ASSERT_TRUE(status) << "still running without a display";
        const std::string err = read_whole_file(err_path);
        if (status->exited() && status->code() == 77) {
            std::filesystem::remove_all(dir);
            GTEST_SKIP() << err;
        }
        EXPECT_TRUE(status->exited() && status->code() != 0) << status->describe();
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
        EXPECT_EQ(err.rfind("testpat: cannot open a display", 0), 0u) << err;
    }
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Deliverables, WithoutADisplay, ::testing::ValuesIn(deliverables()),
                         deliverable_name);

}  // namespace
}  // namespace testpat::e2e
