// The host's keys move the picture and toggle the window, and never reach
// the program: what getch returns, typed between them, is exactly the
// program's keys. The SDL host and a machine in this process, on two
// monitors side by side.
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "live_machine.h"
#include "testbed_names.h"
#include "two_displays.h"

namespace testpat::e2e {
namespace {

using harness::end_of;
using harness::LiveMachine;
using harness::wait_for_retrace;

using namespace std::chrono_literals;

class HostKeysOnTwoDisplays : public OnTwoDisplays {
  protected:
    void SetUp() override {
        OnTwoDisplays::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        live = std::make_unique<LiveMachine>(x->display());
        for (int i = 0; i < 5; ++i)
            wait_for_retrace(*live->machine);  // the window is up and drawn
        const auto found = x->wait_for_window_of(getpid());
        ASSERT_TRUE(found);
        window = *found;
    }
    void TearDown() override {
        live.reset();
        OnTwoDisplays::TearDown();
    }

    // The next `count` key codes getch returns; those that came within
    // the deadline if not all did.
    std::vector<int> codes_read(size_t count) {
        std::vector<int> codes;
        std::mutex mutex;
        std::condition_variable read;
        bool done = false;
        std::thread watchdog([&] {
            std::unique_lock lock(mutex);
            if (read.wait_for(lock, kShowDeadline, [&] { return done; })) return;
            live->machine->request_termination();
            live->host->wake();
        });
        end_of([&] {
            while (codes.size() < count)
                codes.push_back(live->machine->read_key_code());
        });
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        read.notify_one();
        watchdog.join();
        return codes;
    }

    // Looks at what the host has while waiting for the window to stand at
    // `g`, as a program polling the keyboard would.
    bool window_comes_to(Geometry g) {
        return eventually(
            [&] {
                if (x->geometry(window) == g) return true;
                live->machine->key_waiting();
                return false;
            },
            kShowDeadline, 10ms);
    }

    std::unique_ptr<LiveMachine> live;
    Window window = 0;
};

TEST_F(HostKeysOnTwoDisplays, OnlyTheProgramsKeysReachIt) {
    ASSERT_TRUE(window_comes_to(left()));
    x->type({"Down", "alt+shift+Return", "Up"});
    EXPECT_EQ(codes_read(4), (std::vector<int>{0, 80, 0, 72}));
    EXPECT_TRUE(window_comes_to(right())) << "Alt+Shift+Enter did not move the picture";

    // A window on the second display, full screen again, and back round to
    // the first.
    x->type({"alt+Return", "Next", "alt+Return", "KP_Enter", "alt+shift+Return", "ctrl+Prior", "F1",
             "Return", "Escape", "shift+h", "5"});
    EXPECT_EQ(codes_read(11), (std::vector<int>{0, 81, 13, 0, 132, 0, 59, 13, 27, 72, 53}))
        << "what the program read";
    EXPECT_TRUE(window_comes_to(left())) << "not back on the first display";
    EXPECT_FALSE(live->machine->key_waiting());
}

}  // namespace
}  // namespace testpat::e2e
