// The SDL host itself on a private Xvfb, driven by a machine in this
// process: pacing, sleeping, waking, keys typed on the X server, closing.
#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "e2e_fixture.h"
#include "live_machine.h"

namespace testpat::e2e {
namespace {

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

    std::unique_ptr<LiveMachine> live;
    platform::host::sdl::SdlHost* host = nullptr;
    platform::runtime::Machine* machine = nullptr;
};

// Xvfb has no vertical blank of its own: the passes follow the mode's clock,
// on absolute deadlines, a new picture every frame, the processor asleep in
// between.
TEST_F(SdlHostLive, AnimationRunsAtTheModesRateWithoutDriftOrSpinning) {
    machine->adapter().set_mode(Mode::Graphics640x480);
    // The VGA's 640x480 refresh: 525 lines at 31.47 kHz, 59.94 Hz.
    constexpr std::chrono::microseconds period{16'683};
    constexpr int kSettle = 20;
    constexpr int kFrames = 240;
    std::vector<Clock::time_point> seen;
    std::chrono::microseconds cpu_at_start{};
    for (int frame = 0; frame < kSettle + kFrames; ++frame) {
        if (frame == kSettle) cpu_at_start = cpu_time();
        machine->adapter().palette.set(0, frame % 2 == 0 ? 0x01 : 0x02);
        const auto t = wait_for_retrace(*machine);
        if (frame >= kSettle) seen.push_back(t);
    }
    const auto cpu_used = cpu_time() - cpu_at_start;

    std::vector<double> jitter_ms;
    for (size_t i = 1; i < seen.size(); ++i) {
        const auto interval = seen[i] - seen[i - 1];
        jitter_ms.push_back(
            std::abs(std::chrono::duration<double, std::milli>(interval - period).count()));
    }
    std::sort(jitter_ms.begin(), jitter_ms.end());
    const double median = jitter_ms[jitter_ms.size() / 2];
    const double p90 = jitter_ms[jitter_ms.size() * 90 / 100];
    // Each pass against where the mode's clock puts it: the typical offset
    // of the last quarter must be that of the first, or the passes drift.
    std::vector<double> offset_ms;
    for (size_t i = 0; i < seen.size(); ++i) {
        const auto on_time = seen.front() + static_cast<int>(i) * period;
        offset_ms.push_back(std::chrono::duration<double, std::milli>(seen[i] - on_time).count());
    }
    const auto median_of = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const size_t quarter = offset_ms.size() / 4;
    const double drift_ms = median_of({offset_ms.end() - quarter, offset_ms.end()}) -
                            median_of({offset_ms.begin(), offset_ms.begin() + quarter});
    const double wall_ms =
        std::chrono::duration<double, std::milli>(seen.back() - seen.front()).count();
    const double cpu_ms = std::chrono::duration<double, std::milli>(cpu_used).count();
    const std::string stats = "jitter median " + std::to_string(median) + " ms, 90th percentile " +
                              std::to_string(p90) + " ms, worst " +
                              std::to_string(jitter_ms.back()) + " ms";
    // Under a machine's other load a few wake-ups come late; most must not.
    EXPECT_LT(median, 0.5) << stats;
    EXPECT_LT(p90, 2.0) << stats;
    EXPECT_LT(std::abs(drift_ms), 0.5) << "drift over " << kFrames << " frames";
    EXPECT_LT(cpu_ms, wall_ms / 4)
        << "the host keeps the processor busy: " << cpu_ms << " ms of " << wall_ms;
}

// Waiting for a key sleeps in SDL's event wait; another thread's wake-up
// ends the wait at once.
TEST_F(SdlHostLive, AWaitForAKeySleepsUntilAnotherThreadWakesIt) {
    const auto start = Clock::now();
    const auto cpu_before = cpu_time();
    std::thread other([this] {
        std::this_thread::sleep_for(400ms);
        machine->request_termination();
        host->wake();
    });
    const auto reason = end_of([this] { machine->read_key_code(); });
    other.join();
    const auto waited = Clock::now() - start;
    EXPECT_EQ(reason, EndReason::Terminated);
    EXPECT_GE(waited, 400ms);
    EXPECT_LT(waited, 700ms);
    EXPECT_LT(cpu_time() - cpu_before, 100ms);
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
    const auto window = x->wait_for_window_of(getpid(), 5s);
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
