// How testpat comes up and goes away, for both deliverables, with and
// without a window manager: from exec to the end, whether by Esc, by the
// window closed or by SIGTERM, the process never sleeps (strace sees no
// nanosleep of any of its threads), and it ends as it should even so
// traced; the window manager is told the window is full screen, and
// Alt+Enter makes it a window of the window manager's and back. How fast
// it comes up and goes is testpat-start-exit-report's figure.
#include <signal.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "testbed/window_manager.h"
#include "testbed_names.h"
#include "testpat_on_xvfb.h"

namespace testpat::e2e {
namespace {

constexpr const char* kFullScreen = "_NET_WM_STATE_FULLSCREEN";

bool has(const std::vector<std::string>& states, const std::string& state) {
    return std::find(states.begin(), states.end(), state) != states.end();
}

// The lines of an strace log that show a sleep.
std::string sleeps_in(const std::string& log) {
    std::istringstream lines(log);
    std::string sleeps;
    for (std::string line; std::getline(lines, line);)
        if (line.find("nanosleep(") != std::string::npos) sleeps += line + "\n";
    return sleeps;
}

class StartAndExit : public TestpatOnXvfb {
  protected:
    std::string missing_tools() const override {
        if (strace_.empty()) return "strace not installed";
        if (openbox_.empty()) return "openbox not installed";
        return TestpatOnXvfb::missing_tools();
    }
    void TearDown() override {
        window_manager_.reset();
        TestpatOnXvfb::TearDown();
    }
    // openbox on the server from now on.
    void start_window_manager() {
        window_manager_ = std::make_unique<WindowManager>(*x, openbox_, scratch_dir());
    }

    struct Request {
        const char* name;
        std::function<void(pid_t testpat, Window window)> request;
        bool by_sigterm;
    };

    // Starts testpat under strace, waits for the menu, ends it with
    // `ending`, and checks the outcome and that nothing slept.
    void start_and_end(const Request& ending) {
        SCOPED_TRACE(ending.name);
        const std::string log = scratch("strace.log");
        // The leak checker stops the process's threads with ptrace, which
        // strace holds: it runs in the other tests.
        std::vector<std::string> env = x->environment();
        env.push_back("ASAN_OPTIONS=detect_leaks=0");
        Process traced({{strace_, "-f", "-qq", "-e", "trace=nanosleep,clock_nanosleep,exit_group",
                         "-o", log, GetParam()},
                        env,
                        "/dev/null",
                        scratch("stderr.txt")});
        ASSERT_EQ(await(menu(0), kStartDeadline), "") << stderr_text();
        const std::vector<pid_t> below = descendants_of(traced.pid());
        ASSERT_EQ(below.size(), 1u) << "not one process under strace";
        const auto window = x->wait_for_window_of(below.front());
        ASSERT_TRUE(window);

        ending.request(below.front(), *window);
        // strace ends as the process it traces did.
        EXPECT_TRUE(ends_as(traced, ending.by_sigterm ? Ending::signal(SIGTERM) : Ending::exit(0),
                            ending.name));
        EXPECT_EQ(stderr_text(), "");
        const std::string log_text = read_file(log);
        // It was traced to its end: its exit_group(0), or SIGTERM's.
        EXPECT_NE(log_text.find(ending.by_sigterm ? "killed by SIGTERM" : "exit_group(0)"),
                  std::string::npos)
            << "strace saw no end:\n"
            << log_text;
        EXPECT_EQ(sleeps_in(log_text), "") << "slept between exec and the end";
    }

    const std::vector<Request> endings_ = {
        {"Esc at the menu", [this](pid_t, Window) { x->type({"Escape"}); }, false},
        {"the window closed", [this](pid_t, Window window) { x->request_close(window); }, false},
        {"SIGTERM", [](pid_t testpat, Window) { ::kill(testpat, SIGTERM); }, true},
    };

  private:
    std::string strace_ = find_on_path("strace");
    std::string openbox_ = find_on_path("openbox");
    std::unique_ptr<WindowManager> window_manager_;
};

// Each way to end it, on a desktop without a window manager and then
// under openbox.
TEST_P(StartAndExit, NoSleepFromExecToTheEndWhicheverWayItEnds) {
    for (const bool under_window_manager : {false, true}) {
        SCOPED_TRACE(under_window_manager ? "under a window manager" : "no window manager");
        if (under_window_manager) start_window_manager();
        for (const Request& ending : endings_)
            start_and_end(ending);
    }
}

// Without a window manager nobody reads it, but one started later, or a
// tool that asks, finds the window full screen.
TEST_P(StartAndExit, TheWindowIsMarkedFullScreen) {
    std::unique_ptr<Process> testpat;
    ASSERT_EQ(start_at_the_menu(testpat), "");
    const auto window = x->wait_for_window_of(testpat->pid());
    ASSERT_TRUE(window);
    EXPECT_TRUE(has(x->states_of(*window), kFullScreen));
    EXPECT_EQ(x->geometry(*window), x->screen());
    expect_esc_ends_the_run(*testpat);
}

// The window manager keeps a full-screen window over the whole screen and
// frames none of it; Alt+Enter gives it a window to frame, and back.
TEST_P(StartAndExit, FullScreenToTheWindowManagerAndAWindowAfterAltEnter) {
    start_window_manager();
    std::unique_ptr<Process> testpat;
    ASSERT_EQ(start_at_the_menu(testpat), "");
    const auto found = x->wait_for_window_of(testpat->pid());
    ASSERT_TRUE(found);
    const Window window = *found;
    const auto full_screen = [&] {
        return has(x->states_of(window), kFullScreen) && x->geometry(window) == x->screen();
    };
    EXPECT_TRUE(eventually(full_screen, kShowDeadline));
    EXPECT_TRUE(x->pointer_invisible());

    // On this 640x480 screen the window is as large as its picture, so as
    // large as the screen: the window manager's view says which it is.
    x->type({"alt+Return"});
    EXPECT_TRUE(eventually([&] { return !has(x->states_of(window), kFullScreen); }, kShowDeadline))
        << "not a window after Alt+Enter";

    x->type({"alt+Return"});
    EXPECT_TRUE(eventually(full_screen, kShowDeadline)) << "not full screen after Alt+Enter again";
    EXPECT_EQ(await(menu(0)), "");
    EXPECT_TRUE(x->pointer_invisible());
    expect_esc_ends_the_run(*testpat);
    EXPECT_EQ(stderr_text(), "");
}

INSTANTIATE_TEST_SUITE_P(Deliverables, StartAndExit, ::testing::ValuesIn(deliverables()),
                         deliverable_name);

}  // namespace
}  // namespace testpat::e2e
