// Signals reach the machine through one watching thread, never a handler.
#include "runtime/signal_watcher.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <optional>

#include "console/standard_output.h"
#include "host/headless/headless_host.h"
#include "runtime/machine.h"
#include "runtime/program_end.h"

namespace {

using namespace std::chrono_literals;
using platform::runtime::EndReason;
using platform::runtime::Machine;
using platform::runtime::ProgramEnd;
using platform::runtime::SignalWatcher;

// A headless host that lets the test wait for the watcher's wake-up.
class WakeableHost final : public platform::host::Host {
  public:
    platform::host::TimePoint now() override { return inner_.now(); }
    void sleep_until(platform::host::TimePoint t) override { inner_.sleep_until(t); }
    platform::host::TimePoint present_at_vblank(const platform::host::PresentRequest& p) override {
        return inner_.present_at_vblank(p);
    }
    void poll_events(platform::host::EventSink& sink) override { inner_.poll_events(sink); }
    void wait_events(const platform::host::PresentRequest& p, platform::host::EventSink& sink,
                     std::optional<platform::host::TimePoint> wake_at) override {
        inner_.wait_events(p, sink, wake_at);
    }
    // May run on the watcher's thread while the test sits in wait_for_wakes, so the count changes
    // under the mutex. Unlike the other calls, this one is not passed on to inner_.
    void wake() override {
        std::lock_guard lock(mutex_);
        ++wakes_;
        woken_.notify_all();
    }
    // Counts wakes since the host was made, not since the call: the total is never reset, so a
    // test sending its second signal asks for 2. A wake that came earlier satisfies the wait at
    // once, and the five-second limit turns a lost wake into a failure instead of a hang.
    bool wait_for_wakes(int count) {
        std::unique_lock lock(mutex_);
        return woken_.wait_for(lock, 5s, [&] { return wakes_ >= count; });
    }

  private:
    platform::host::HeadlessHost inner_;
    std::mutex mutex_;
    std::condition_variable woken_;
    int wakes_ = 0;
};

// What the machine's next look at its events does.
std::optional<EndReason> next_pump(Machine& machine) {
    // A run ends by a ProgramEnd thrown out of pump; it becomes a value here so that tests can
    // compare it. An empty result means pump returned normally, and other exceptions pass through.
    try {
        machine.pump();
    } catch (const ProgramEnd& end) {
        return end.reason;
    }
    return std::nullopt;
}

// The handler takes no arguments, so its count lives outside it; a test sets it to zero before
// use.
int breaks_seen = 0;
void counting_break_handler() {
    ++breaks_seen;
}

class SignalWatcherTest : public ::testing::Test {
  protected:
    SignalWatcher watcher;  // first: blocks the signals before anything else
    WakeableHost host;
    // Built from host, so it has to be declared after it.
    Machine machine{host, platform::console::StandardOutput::capture()};
};

TEST_F(SignalWatcherTest, TerminationSignalsEndTheRun) {
    for (const int number : {SIGTERM, SIGHUP}) {
        SignalWatcher watcher_for_this;  // a fresh thread each time
        WakeableHost own_host;
        Machine own{own_host, platform::console::StandardOutput::capture()};
        watcher_for_this.start(own, own_host);
        // Sent to the whole process. The test's thread has the signal blocked, so the default
        // action does not kill the test run.
        ASSERT_EQ(kill(getpid(), number), 0);
        // The signal arrives on another thread; pumping before the wake could find nothing to do
        // yet.
        ASSERT_TRUE(own_host.wait_for_wakes(1)) << "signal " << number;
        EXPECT_EQ(next_pump(own), EndReason::Terminated);
        EXPECT_EQ(watcher_for_this.termination_signal(), number);
    }
}

TEST_F(SignalWatcherTest, InterruptCallsTheCtrlBreakVector) {
    watcher.start(machine, host);
    // The vector the machine starts with ends the run, as Ctrl-C does.
    ASSERT_EQ(kill(getpid(), SIGINT), 0);
    ASSERT_TRUE(host.wait_for_wakes(1));
    EXPECT_EQ(next_pump(machine), EndReason::Interrupted);

    // With the program's own handler in place, only the handler runs.
    machine.vectors().set(platform::console::InterruptVectors::kCtrlBreak, &counting_break_handler);
    breaks_seen = 0;
    ASSERT_EQ(kill(getpid(), SIGINT), 0);
    ASSERT_TRUE(host.wait_for_wakes(2));
    EXPECT_EQ(next_pump(machine), std::nullopt);
    EXPECT_EQ(breaks_seen, 1);
    // A second pump shows that one signal gives one handler call: the request was used up by the
    // first.
    EXPECT_EQ(next_pump(machine), std::nullopt);
    EXPECT_EQ(breaks_seen, 1);
    // An interrupt is not recorded as a termination signal, so this stays 0.
    EXPECT_EQ(watcher.termination_signal(), 0);
}

TEST_F(SignalWatcherTest, ASignalBeforeStartWaitsForIt) {
    // Blocked by the fixture's watcher but with no thread to take it, the signal stays pending,
    // and the pump below sees nothing.
    ASSERT_EQ(kill(getpid(), SIGTERM), 0);
    EXPECT_EQ(next_pump(machine), std::nullopt);
    watcher.start(machine, host);
    ASSERT_TRUE(host.wait_for_wakes(1));
    EXPECT_EQ(next_pump(machine), EndReason::Terminated);
}

TEST(SignalWatcher, GivesTheSignalMaskBackWhenDone) {
    sigset_t before;
    // With a null new set the mask is only read, not changed.
    pthread_sigmask(SIG_SETMASK, nullptr, &before);
    // Were SIGINT blocked already, finding it blocked below would prove nothing.
    ASSERT_FALSE(sigismember(&before, SIGINT));
    {
        SignalWatcher watcher;
        sigset_t during;
        pthread_sigmask(SIG_SETMASK, nullptr, &during);
        EXPECT_TRUE(sigismember(&during, SIGINT));
        EXPECT_TRUE(sigismember(&during, SIGTERM));
        EXPECT_TRUE(sigismember(&during, SIGHUP));
        WakeableHost host;
        Machine machine{host, platform::console::StandardOutput::capture()};
        watcher.start(machine, host);
    }  // stops its thread and returns
    sigset_t after;
    pthread_sigmask(SIG_SETMASK, nullptr, &after);
    EXPECT_FALSE(sigismember(&after, SIGINT));
    EXPECT_FALSE(sigismember(&after, SIGTERM));
    EXPECT_FALSE(sigismember(&after, SIGHUP));
}

// Leaves a normal exit status, so a child that ran this handler fails the WIFSIGNALED check. _exit
// also skips the exit handlers copied from the parent.
void exit_three(int) {
    _exit(3);
}

// The parent must see the process end by the signal itself, even where a
// handler had been installed and the signal is blocked.
TEST(EndBySignal, TheParentSeesTheSignal) {
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        // The signal must kill a process, so a child takes it and the test run survives.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(number, &exit_three);
            sigset_t blocked;
            sigemptyset(&blocked);
            sigaddset(&blocked, number);
            pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
            platform::runtime::end_by_signal(number);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Checked first because WTERMSIG means something only for a process ended by a signal.
        ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << number << ", status " << status;
        EXPECT_EQ(WTERMSIG(status), number);
    }
}

}  // namespace
