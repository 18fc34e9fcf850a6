// The SDL host itself on a private Xvfb, driven by a machine in this
// process: pacing, sleeping, waking, keys typed on the X server, closing.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "e2e_fixture.h"
#include "live_machine.h"
#include "pass_times.h"

namespace testpat::e2e {
namespace {

using harness::end_of;
using harness::LiveMachine;
using harness::wait_for_retrace;

using namespace std::chrono_literals;
using platform::runtime::EndReason;
using platform::vga::Mode;

class SdlHostLive : public OnXvfb {
  protected:
    void SetUp() override {
        OnXvfb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        live = std::make_unique<LiveMachine>(x->display());
        host = live->host.get();
        machine = live->machine.get();
    }
    void TearDown() override {
        live.reset();
        OnXvfb::TearDown();
    }

    // `passes` passes that each change the picture, as the reference for
    // what a pass that draws costs on this machine, now.
    ProcessorUse drawing(int passes) {
        const ProcessorMeter meter;
        for (int frame = 0; frame < passes; ++frame) {
            machine->adapter().palette.set(0, frame % 2 == 0 ? 0x01 : 0x02);
            wait_for_retrace(*machine);
        }
        return meter.so_far();
    }

    std::unique_ptr<LiveMachine> live;
    platform::host::sdl::SdlHost* host = nullptr;
    platform::runtime::Machine* machine = nullptr;
};

// Xvfb has no vertical blank of its own: the passes follow the mode's
// clock, on absolute deadlines (every blank a whole number of frames after
// the one before, to the nanosecond, however late the host woke; none
// returned before its blank), and the processor sleeps between them. How
// late the passes come (the jitter) is the pacing report's figure.
TEST_F(SdlHostLive, AnimationRunsAtTheModesRateWithoutDriftOrSpinning) {
    machine->adapter().set_mode(Mode::Graphics640x480);
    const auto period = machine->adapter().retrace.frame_period();
    for (int frame = 0; frame < 20; ++frame)
        wait_for_retrace(*machine);
    std::vector<PassTime> blanks;
    const ProcessorMeter drawing_meter;
    for (int frame = 0; frame < 240; ++frame) {
        machine->adapter().palette.set(0, frame % 2 == 0 ? 0x01 : 0x02);
        blanks.push_back(wait_for_retrace(*machine));
        ASSERT_GE(Clock::now(), blanks.back()) << "pass " << frame << " returned before its blank";
    }
    const ProcessorUse drawn = drawing_meter.so_far();
    EXPECT_EQ(on_the_clock(blanks, period), "");

    // A picture that does not change is not drawn again: what is left of
    // a pass is the sleep until the blank, far less than a pass that draws
    // costs in the same run (whatever else the machine is doing).
    const ProcessorMeter meter;
    for (int frame = 0; frame < 60; ++frame)
        blanks.push_back(wait_for_retrace(*machine));
    const ProcessorUse held = meter.so_far();
    EXPECT_LT(held.cpu.count() / 60, drawn.cpu.count() / 240 / 4)
        << "a held pass " << held.cpu.count() / 60e6 << " ms of processor, a drawn one "
        << drawn.cpu.count() / 240e6 << " ms";
    EXPECT_EQ(on_the_clock(blanks, period), "");
}

// Waiting for a key sleeps in SDL's event wait; another thread's wake-up
// ends the wait, and only that does.
TEST_F(SdlHostLive, AWaitForAKeySleepsUntilAnotherThreadWakesIt) {
    machine->adapter().set_mode(Mode::Graphics640x480);
    const ProcessorUse drawn = drawing(30);
    std::atomic<bool> woken{false};
    std::atomic<bool> returned{false};
    const ProcessorMeter meter;
    std::thread other([&] {
        std::this_thread::sleep_for(400ms);
        woken = true;
        machine->request_termination();
        host->wake();
        // A wait the wake did not end is ended by closing the window, so
        // that the test fails rather than hangs.
        if (!eventually([&] { return returned.load(); }, kEndDeadline))
            x->request_close(*x->window_of(getpid()));
    });
    const auto reason = end_of([this] { machine->read_key_code(); });
    const bool woken_before = woken;
    returned = true;
    other.join();
    const ProcessorUse waited = meter.so_far();
    EXPECT_TRUE(woken_before) << "the wait ended before the wake";
    EXPECT_EQ(reason, EndReason::Terminated);
    // Asleep: a far smaller share of the processor than drawing took in
    // the same run.
    EXPECT_LT(waited.share(), drawn.share() / 4)
        << waited.cpu.count() / 1e6 << " ms of processor in " << waited.wall.count() / 1e6
        << " ms of waiting; drawing took " << 100 * drawn.share() << " %";
}

// Keys typed on the X server reach getch as BIOS codes; the host's own
// Alt+Enter and Alt+Shift+Enter do not.
TEST_F(SdlHostLive, TypedKeysArriveAsBiosCodes) {
    machine->adapter().set_mode(Mode::Graphics640x480);
    for (int i = 0; i < 5; ++i)
        wait_for_retrace(*machine);  // the window is up and drawn
    std::thread typist([this] {
        x->type({"shift+h", "Down", "ctrl+c", "alt+Return", "ctrl+Next", "alt+shift+Return", "F1",
                 "KP_Home", "Escape"});
    });
    const std::vector<int> expected = {72, 0, 80, 3, 0, 118, 0, 59, 0, 71, 27};
    std::vector<int> codes;
    while (codes.size() < expected.size())
        codes.push_back(machine->read_key_code());
    typist.join();
    EXPECT_EQ(codes, expected);
    EXPECT_FALSE(machine->key_waiting());
}

// Ctrl+Pause is Ctrl-Break: the machine's start-up vector ends the run.
TEST_F(SdlHostLive, CtrlPauseCallsTheCtrlBreakVector) {
    for (int i = 0; i < 5; ++i)
        wait_for_retrace(*machine);
    std::thread typist([this] { x->type({"ctrl+Pause"}); });
    const auto reason = end_of([this] { machine->read_key_code(); });
    typist.join();
    EXPECT_EQ(reason, EndReason::Interrupted);
}

TEST_F(SdlHostLive, ClosingTheWindowPowersOff) {
    for (int i = 0; i < 5; ++i)
        wait_for_retrace(*machine);
    const auto window = x->wait_for_window_of(getpid());
    ASSERT_TRUE(window);
    std::thread closer([&] {
        std::this_thread::sleep_for(200ms);
        x->request_close(*window);
    });
    const auto reason = end_of([this] { machine->read_key_code(); });
    closer.join();
    EXPECT_EQ(reason, EndReason::PowerOff);
}

}  // namespace
}  // namespace testpat::e2e
