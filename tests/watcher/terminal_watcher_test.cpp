// The watcher that gives the console's terminal back stays in testpat's
// session, which the kernel asks of whoever changes a terminal, in a
// process group of its own, out of reach of the terminal's Ctrl-C.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "host/watcher/give_back_watcher.h"
#include "testbed/process.h"
#include "testbed/testing/process_end.h"

namespace {

using platform::host::watcher::GiveBackWatcher;
using namespace std::chrono_literals;

void give_back_nothing(const std::string&) {}

// Waits for the watcher to end, and reaps it.
bool ended(pid_t pid) {
    return testpat::testbed::reap_within(pid, testpat::testbed::kEndDeadline);
}

TEST(TerminalWatcher, KeepsTestpatsSessionInAGroupOfItsOwn) {
    auto watcher = GiveBackWatcher::start(&give_back_nothing, GiveBackWatcher::Session::Testpats);
    ASSERT_TRUE(watcher);
    const pid_t pid = watcher->pid();
    EXPECT_EQ(getsid(pid), getsid(0));
    EXPECT_EQ(getpgid(pid), pid);
    EXPECT_NE(getpgid(pid), getpgid(0));
    watcher->hold("terminal 0 3 0 0 0 2 /dev/tty9");
    watcher.reset();
    EXPECT_TRUE(ended(pid));
}

}  // namespace
