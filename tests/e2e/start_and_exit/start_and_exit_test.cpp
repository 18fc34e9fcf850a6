// How testpat comes up and goes away, for both deliverables, with and
// without a window manager: from exec to the end, whether by Esc, by the
// window closed or by SIGTERM, the process never sleeps (strace sees no
// nanosleep of any of its threads), and it ends as it should within a
// second even so traced; the window manager is told the window is full
// screen, and Alt+Enter makes it a window of the window manager's and back.
#include <signal.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <thread>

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
        return TestpatOnXvfb::missing_tools();
    }

    struct Ending {
        const char* name;
        std::function<void(pid_t testpat, Window window)> request;
        bool by_sigterm;
    };

    // Starts testpat under strace, waits for the menu, ends it with
    // `ending`, and checks the outcome and that nothing slept.
    void start_and_end(const Ending& ending) {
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
        const auto window = x->wait_for_window_of(below.front(), 2s);
        ASSERT_TRUE(window);

        ending.request(below.front(), *window);
        // strace ends as the process it traces did.
        const auto status = traced.wait_for(1s);
        ASSERT_TRUE(status) << "still running a second after " << ending.name;
        if (ending.by_sigterm) {
            EXPECT_TRUE(status->signalled() && status->signal() == SIGTERM) << status->describe();
        } else {
            EXPECT_TRUE(status->exited() && status->code() == 0) << status->describe();
        }
        EXPECT_EQ(stderr_text(), "");
        const std::string log_text = read_file(log);
        // It was traced to its end: its exit_group(0), or SIGTERM's.
        EXPECT_NE(log_text.find(ending.by_sigterm ? "killed by SIGTERM" : "exit_group(0)"),
                  std::string::npos)
            << "strace saw no end:\n"
            << log_text;
        EXPECT_EQ(sleeps_in(log_text), "") << "slept between exec and the end";
    }

    const std::vector<Ending> endings_ = {
        {"Esc at the menu", [this](pid_t, Window) { x->type({"Escape"}); }, false},
        {"the window closed", [this](pid_t, Window window) { x->request_close(window); }, false},
        {"SIGTERM", [](pid_t testpat, Window) { ::kill(testpat, SIGTERM); }, true},
    };

  private:
    std::string strace_ = find_on_path("strace");
};

TEST_P(StartAndExit, NoSleepFromExecToTheEndWhicheverWayItEnds) {
    for (const Ending& ending : endings_)
        start_and_end(ending);
}

// Without a window manager nobody reads it, but one started later, or a
// tool that asks, finds the window full screen.
TEST_P(StartAndExit, TheWindowIsMarkedFullScreen) {
    std::unique_ptr<Process> testpat;
    ASSERT_EQ(start_at_the_menu(testpat), "");
    const auto window = x->wait_for_window_of(testpat->pid(), 2s);
    ASSERT_TRUE(window);
    EXPECT_TRUE(has(x->states_of(*window), kFullScreen));
    EXPECT_EQ(x->geometry(*window), x->screen());
    expect_esc_ends_the_run(*testpat);
}

class StartAndExitUnderAWindowManager : public StartAndExit {
  protected:
    std::string missing_tools() const override {
        if (openbox_.empty()) return "openbox not installed";
        return StartAndExit::missing_tools();
    }
    void SetUp() override {
        StartAndExit::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        window_manager = std::make_unique<WindowManager>(*x, openbox_, scratch_dir());
    }
    void TearDown() override {
        window_manager.reset();
        StartAndExit::TearDown();
    }

    // Polls until `holds` is true of the window, for up to three seconds.
    bool eventually(Window window, const std::function<bool(Window)>& holds) {
        const auto deadline = std::chrono::steady_clock::now() + 3s;
        while (!holds(window)) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }

    std::unique_ptr<WindowManager> window_manager;

  private:
    std::string openbox_ = find_on_path("openbox");
};

TEST_P(StartAndExitUnderAWindowManager, NoSleepFromExecToTheEndWhicheverWayItEnds) {
    for (const Ending& ending : endings_)
        start_and_end(ending);
}

// The window manager keeps a full-screen window over the whole screen and
// frames none of it; Alt+Enter gives it a window to frame, and back.
TEST_P(StartAndExitUnderAWindowManager, FullScreenToTheWindowManagerAndAWindowAfterAltEnter) {
    std::unique_ptr<Process> testpat;
    ASSERT_EQ(start_at_the_menu(testpat), "");
    const auto found = x->wait_for_window_of(testpat->pid(), 2s);
    ASSERT_TRUE(found);
    const Window window = *found;
    const auto full_screen = [&](Window w) {
        return has(x->states_of(w), kFullScreen) && x->geometry(w) == x->screen();
    };
    EXPECT_TRUE(eventually(window, full_screen));
    EXPECT_TRUE(x->pointer_invisible());

    // On this 640x480 screen the window is as large as its picture, so as
    // large as the screen: the window manager's view says which it is.
    x->type({"alt+Return"});
    EXPECT_TRUE(eventually(window, [&](Window w) { return !has(x->states_of(w), kFullScreen); }))
        << "not a window after Alt+Enter";

    x->type({"alt+Return"});
    EXPECT_TRUE(eventually(window, full_screen)) << "not full screen after Alt+Enter again";
    EXPECT_EQ(await(menu(0)), "");
    EXPECT_TRUE(x->pointer_invisible());
    expect_esc_ends_the_run(*testpat);
    EXPECT_EQ(stderr_text(), "");
}

INSTANTIATE_TEST_SUITE_P(Deliverables, StartAndExit, ::testing::ValuesIn(deliverables()),
                         deliverable_name);
INSTANTIATE_TEST_SUITE_P(Deliverables, StartAndExitUnderAWindowManager,
                         ::testing::ValuesIn(deliverables()), deliverable_name);

}  // namespace
}  // namespace testpat::e2e
