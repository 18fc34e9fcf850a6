// One pass per refresh of the display showing the picture, wherever it is
// moved; the mode's own clock, asleep, while no display shows it. The SDL
// host and a machine in this process, on two monitors of different rates.
//
// Judged on the passes' own blanks (pass_times.h), so that a busy machine,
// which makes passes late and skips some, gives the same answers: which
// refresh they follow, and whether the clock's are exactly on its schedule.
// Processor use is compared with the same run's shown steps.
#include <functional>
#include <string>
#include <vector>

#include "live_machine.h"
#include "pass_times.h"
#include "testbed_names.h"
#include "two_displays.h"

namespace testpat::e2e {
namespace {

using harness::LiveMachine;
using harness::wait_for_retrace;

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

    // The blanks of the passes of an animation whose every frame changes
    // the picture, as the Lissajous figures do.
    std::vector<PassTime> animate(int frames) {
        std::vector<PassTime> blanks;
        for (int frame = 0; frame < frames; ++frame) {
            ++colour_;
            live->machine->adapter().palette.set(0, static_cast<uint8_t>(1 + colour_ % 2));
            blanks.push_back(wait_for_retrace(*live->machine));
        }
        return blanks;
    }

    std::unique_ptr<LiveMachine> live;
    int colour_ = 0;
};

constexpr std::chrono::nanoseconds period_of(int hz) {
    return std::chrono::nanoseconds{1'000'000'000 / hz};
}

TEST_F(PacingOnTwoDisplays, OnePassPerRefreshOfTheDisplayShowingThePicture) {
    live->machine->adapter().set_mode(Mode::Graphics640x350);  // 70 Hz of its own
    const auto mode_period = live->machine->adapter().retrace.frame_period();
    animate(10);
    const auto window = x->wait_for_window_of(getpid());
    ASSERT_TRUE(window);
    const std::string id = std::to_string(*window);
    // Where no display shows the picture the host draws nothing, and the
    // processor sleeps between the passes.
    const struct {
        const char* what;
        std::function<void()> action;
        int display_hz;  // 0: no display shows it
    } steps[] = {
        {"on the 50 Hz display", [] {}, kLeft.refresh_hz},
        {"moved to the 100 Hz display", [&] { x->type({"alt+shift+Return"}); }, kRight.refresh_hz},
        {"minimised", [&] { x->mark_hidden(*window, true); }, 0},
        {"restored", [&] { x->mark_hidden(*window, false); }, kRight.refresh_hz},
        {"moved back to the 50 Hz display", [&] { x->type({"alt+shift+Return"}); },
         kLeft.refresh_hz},
        {"unmapped",
         [&] {
             x->xdotool({"windowunmap", id});
         },
         0},
        {"mapped again",
         [&] {
             x->xdotool({"windowmap", id});
         },
         kLeft.refresh_hz},
    };
    // Processor time a pass, shown and unseen.
    std::vector<double> shown_per_pass;
    std::vector<double> unseen_per_pass;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.action();
        animate(15);  // the host has seen what happened
        const ProcessorMeter meter;
        const auto blanks = animate(50);
        const ProcessorUse use = meter.so_far();
        const double per_pass = static_cast<double>(use.cpu.count()) / 50;
        if (step.display_hz != 0) {
            EXPECT_EQ(paced_by_display(
                          blanks, period_of(step.display_hz),
                          {period_of(kLeft.refresh_hz), period_of(kRight.refresh_hz), mode_period}),
                      "");
            shown_per_pass.push_back(per_pass);
        } else {
            EXPECT_EQ(on_the_clock(blanks, mode_period), "");
            unseen_per_pass.push_back(per_pass);
        }
    }
    // Unseen, nothing is drawn and nothing spins: far less a pass than
    // drawing took in the same run.
    const double least_shown = *std::min_element(shown_per_pass.begin(), shown_per_pass.end());
    for (const double unseen : unseen_per_pass)
        EXPECT_LT(unseen, least_shown / 2) << unseen / 1e6 << " ms of processor a pass unseen, "
                                           << least_shown / 1e6 << " ms shown";
}

}  // namespace
}  // namespace testpat::e2e
