// One pass per refresh of the display showing the picture, wherever it is
// moved; the mode's own rate, asleep, while no display shows it. The SDL
// host and a machine in this process, on two monitors of different rates.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "live_machine.h"
#include "two_displays.h"

namespace testpat::e2e {
namespace {

using namespace std::chrono_literals;
using platform::vga::Mode;

class PacingOnTwoDisplays : public OnTwoDisplays {
  protected:
    void SetUp() override {
        OnTwoDisplays::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        live = std::make_unique<LiveMachine>(x->display());
    }
    void TearDown() override {
        live.reset();
        OnTwoDisplays::TearDown();
    }

    // Passes of an animation whose every frame changes the picture, as
    // the Lissajous figures do.
    std::vector<Clock::time_point> animate(int frames) {
        std::vector<Clock::time_point> seen;
        for (int frame = 0; frame < frames; ++frame) {
            ++colour_;
            live->machine->adapter().palette.set(0, static_cast<uint8_t>(1 + colour_ % 2));
            seen.push_back(wait_for_retrace(*live->machine));
        }
        return seen;
    }

    std::unique_ptr<LiveMachine> live;
    int colour_ = 0;
};

double median_rate_hz(const std::vector<Clock::time_point>& seen) {
    std::vector<double> intervals;
    for (size_t i = 1; i < seen.size(); ++i)
        intervals.push_back(std::chrono::duration<double>(seen[i] - seen[i - 1]).count());
    std::sort(intervals.begin(), intervals.end());
    return 1.0 / intervals[intervals.size() / 2];
}

TEST_F(PacingOnTwoDisplays, OnePassPerRefreshOfTheDisplayShowingThePicture) {
    live->machine->adapter().set_mode(Mode::Graphics640x350);  // 70 Hz of its own
    animate(10);
    const auto window = x->wait_for_window_of(getpid(), 5s);
    ASSERT_TRUE(window);
    const std::string id = std::to_string(*window);
    // Where no display shows the picture the host draws nothing, and the
    // processor sleeps between the passes.
    const struct {
        const char* what;
        std::function<void()> action;
        double expected_hz;
        bool unseen;
    } steps[] = {
        {"on the 50 Hz display", [] {}, 50, false},
        {"moved to the 100 Hz display", [&] { x->type({"alt+shift+Return"}); }, 100, false},
        {"minimised", [&] { x->mark_hidden(*window, true); }, 70, true},
        {"restored", [&] { x->mark_hidden(*window, false); }, 100, false},
        {"moved back to the 50 Hz display", [&] { x->type({"alt+shift+Return"}); }, 50, false},
        {"unmapped",
         [&] {
             x->xdotool({"windowunmap", id});
         },
         70, true},
        {"mapped again",
         [&] {
             x->xdotool({"windowmap", id});
         },
         50, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.action();
        animate(15);  // the host has seen what happened
        const auto cpu_before = cpu_time();
        const auto seen = animate(50);
        const double cpu = std::chrono::duration<double>(cpu_time() - cpu_before).count();
        const double wall = std::chrono::duration<double>(seen.back() - seen.front()).count();
        EXPECT_NEAR(median_rate_hz(seen), step.expected_hz, step.expected_hz * 0.04);
        if (step.unseen) {
            EXPECT_LT(cpu, wall / 20) << cpu << " s of processor in " << wall << " s";
        }
    }
}

}  // namespace
}  // namespace testpat::e2e
