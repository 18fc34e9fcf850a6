// One pass per refresh of the output showing the picture, from the
// compositor's frame callbacks; the mode's own clock, asleep, while no
// output shows it; and the next-display key moving the picture, and its
// pacing, to another output. The real testpat, from its trace
// (TESTPAT_TRACE), on outputs whose refresh periods are whole
// milliseconds: the headless backend counts its frames in those.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include "on_sway.h"
#include "screens.h"

namespace testpat::e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMode350 = 1;  // the trace's number for 640x350
constexpr double kMode350Hz = 1e9 / 14'268'000;

struct Presents {
    std::vector<Clock::time_point> times;
    int unchanged = 0;
    // Passes a second, over the whole span.
    double rate_hz() const {
        if (times.size() < 2) return 0;
        return (times.size() - 1) /
               std::chrono::duration<double>(times.back() - times.front()).count();
    }
};

// The trace's presents in `mode` from `from` to `to` (the steady clock is
// the trace's own).
Presents presents_between(const std::string& trace, int mode, Clock::time_point from,
                          Clock::time_point to) {
    Presents found;
    std::ifstream file(trace);
    std::string what;
    long long ns = 0;
    int changed = 0;
    int shown_mode = 0;
    long long colour = 0;
    for (std::string line; std::getline(file, line);) {
        std::istringstream fields(line);
        if (!(fields >> what >> ns >> changed >> shown_mode >> colour) || what != "present" ||
            shown_mode != mode)
            continue;
        const Clock::time_point t{std::chrono::nanoseconds{ns}};
        if (t < from || t > to) continue;
        found.times.push_back(t);
        if (!changed) ++found.unchanged;
    }
    return found;
}

class PacingOnSway : public TestpatOnSway {
  protected:
    bool shares_the_processors() const override { return false; }

    // The presents of the next two seconds of Lissajous pattern 1, and the
    // processor time testpat used meanwhile.
    Presents measure(Process& testpat, std::chrono::milliseconds& cpu) {
        std::this_thread::sleep_for(500ms);  // the host has seen what happened
        const auto cpu_before = testpat.cpu_time();
        const auto from = Clock::now();
        std::this_thread::sleep_for(2s);
        const auto to = Clock::now();
        cpu =
            std::chrono::duration_cast<std::chrono::milliseconds>(testpat.cpu_time() - cpu_before);
        return presents_between(scratch("trace.txt"), kMode350, from, to);
    }

    std::unique_ptr<Process> start_lissajous() {
        std::unique_ptr<Process> testpat;
        EXPECT_EQ(start_at_the_menu(testpat, {"TESTPAT_TRACE=" + scratch("trace.txt")}), "");
        sway->type({"Down", "Return"});
        EXPECT_EQ(await(lissajous(1, 2, 0)), "");
        return testpat;
    }

    void expect_exit(Process& testpat) {
        sway->type({"Escape", "Escape"});
        const auto status = testpat.wait_for(1500ms);
        ASSERT_TRUE(status) << "still running after Esc Esc";
        EXPECT_TRUE(status->exited() && status->code() == 0) << status->describe();
    }
};

class OneOutputAt50Hz : public PacingOnSway {
  protected:
    std::vector<Output> outputs() const override { return {{1024, 768, 50}}; }
};

TEST_P(OneOutputAt50Hz, OneNewFramePerRefreshAndTheModesClockAsleepWhileHidden) {
    const auto testpat = start_lissajous();
    ASSERT_FALSE(HasFailure());
    const struct {
        const char* what;
        const char* command;
        double expected_hz;
        bool unseen;
    } steps[] = {
        {"full screen on the 50 Hz output", nullptr, 50, false},
        {"on a workspace not shown", "workspace 2", kMode350Hz, true},
        {"shown again", "workspace 1", 50, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.command != nullptr) sway->command(step.command);
        std::chrono::milliseconds cpu{};
        const Presents presents = measure(*testpat, cpu);
        EXPECT_NEAR(presents.rate_hz(), step.expected_hz, step.expected_hz * 0.04);
        EXPECT_EQ(presents.unchanged, 0) << "passes that presented no new frame";
        if (step.unseen) {
            EXPECT_LT(cpu, 100ms) << "processor time in 2 s unseen";
        } else {
            EXPECT_EQ(await(lissajous(1, 2, 0)), "");
        }
    }
    expect_exit(*testpat);
}

INSTANTIATE_TEST_SUITE_P(Traced, OneOutputAt50Hz, ::testing::ValuesIn(traced_program()),
                         traced_name);

class TwoOutputs : public PacingOnSway {
  protected:
    std::vector<Output> outputs() const override { return {{1024, 768, 50}, {800, 600, 100}}; }
};

TEST_P(TwoOutputs, TheNextDisplayKeyMovesThePictureAndItsPacing) {
    std::unique_ptr<Process> testpat;
    ASSERT_EQ(start_at_the_menu(testpat, {"TESTPAT_TRACE=" + scratch("trace.txt")}), "");
    sway->type({"alt+shift+Return"});
    ASSERT_EQ(await(menu(0), 5s, 1), "") << "not on the second output";
    EXPECT_NE(await(menu(0), 0ms, 0), "") << "still on the first output";
    sway->type({"Down", "Return"});
    ASSERT_EQ(await(lissajous(1, 2, 0), 5s, 1), "");
    std::chrono::milliseconds cpu{};
    Presents presents = measure(*testpat, cpu);
    EXPECT_NEAR(presents.rate_hz(), 100, 4) << "on the 100 Hz output";
    EXPECT_EQ(presents.unchanged, 0);

    sway->type({"alt+shift+Return"});
    ASSERT_EQ(await(lissajous(1, 2, 0), 5s, 0), "") << "not back on the first output";
    presents = measure(*testpat, cpu);
    EXPECT_NEAR(presents.rate_hz(), 50, 2) << "back on the 50 Hz output";
    EXPECT_EQ(presents.unchanged, 0);
    expect_exit(*testpat);
}

INSTANTIATE_TEST_SUITE_P(Traced, TwoOutputs, ::testing::ValuesIn(traced_program()), traced_name);

}  // namespace
}  // namespace testpat::e2e
