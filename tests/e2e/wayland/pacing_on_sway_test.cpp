// One pass per refresh of the output showing the picture, from the
// compositor's frame callbacks; the mode's own clock, asleep, while no
// output shows it; and the next-display key moving the picture, and its
// pacing, to another output. The real testpat, from its trace
// (TESTPAT_TRACE), on outputs whose refresh periods are whole
// milliseconds: the headless backend counts its frames in those.
//
// Judged on the blanks the trace gives (pass_times.h) over a window of a
// hundred passes, so that a busy machine, which makes passes late and
// skips some, gives the same answers; processor use is compared with the
// same run's shown steps.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "on_sway.h"
#include "pass_times.h"
#include "screens.h"

namespace testpat::e2e {
namespace {

constexpr int kMode350 = 1;  // the trace's number for 640x350
constexpr std::chrono::nanoseconds kMode350Period{14'268'000};
constexpr size_t kPasses = 100;

constexpr std::chrono::nanoseconds period_of(int hz) {
    return std::chrono::nanoseconds{1'000'000'000 / hz};
}

struct Presents {
    std::vector<PassTime> blanks;
    int unchanged = 0;
};

// The trace's presents in `mode` from `from` on (the steady clock is the
// trace's own).
Presents presents_since(const std::string& trace, int mode, PassTime from) {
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
        const PassTime t{std::chrono::nanoseconds{ns}};
        if (t < from) continue;
        found.blanks.push_back(t);
        if (!changed) ++found.unchanged;
    }
    return found;
}

class PacingOnSway : public TestpatOnSway {
  protected:
    bool shares_the_processors() const override { return false; }

    // The next hundred presents of Lissajous pattern 1, once the host has
    // seen what happened (a first pass at the new pace), and the processor
    // time testpat used meanwhile, a pass.
    Presents measure(Process& testpat, double& cpu_per_pass, double& share) {
        const auto settled = Clock::now();
        EXPECT_TRUE(eventually(
            [&] {
                return presents_since(scratch("trace.txt"), kMode350, settled).blanks.size() >= 2;
            },
            kShowDeadline));
        const auto from = Clock::now();
        const ProcessorMeter meter(testpat.pid());
        Presents presents;
        EXPECT_TRUE(eventually(
            [&] {
                presents = presents_since(scratch("trace.txt"), kMode350, from);
                return presents.blanks.size() >= kPasses;
            },
            kStartDeadline))
            << presents.blanks.size() << " passes";
        const ProcessorUse use = meter.so_far();
        cpu_per_pass = static_cast<double>(use.cpu.count()) /
                       static_cast<double>(std::max<size_t>(1, presents.blanks.size()));
        share = use.share();
        return presents;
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
        EXPECT_TRUE(ends_as(testpat, Ending::exit(0), "Esc Esc"));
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
        bool unseen;
    } steps[] = {
        {"full screen on the 50 Hz output", nullptr, false},
        {"on a workspace not shown", "workspace 2", true},
        {"shown again", "workspace 1", false},
    };
    double shown_per_pass = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.command != nullptr) sway->command(step.command);
        double per_pass = 0;
        double share = 0;
        const Presents presents = measure(*testpat, per_pass, share);
        EXPECT_EQ(presents.unchanged, 0) << "passes that presented no new frame";
        if (step.unseen) {
            EXPECT_EQ(on_the_clock(presents.blanks, kMode350Period), "");
            // Nothing drawn and nothing spinning: far less a pass than the
            // shown passes before, in the same run.
            EXPECT_LT(per_pass, shown_per_pass / 2)
                << per_pass / 1e6 << " ms of processor a pass unseen, " << shown_per_pass / 1e6
                << " ms shown";
        } else {
            EXPECT_EQ(paced_by_display(presents.blanks, period_of(50), {kMode350Period}), "");
            EXPECT_EQ(await(lissajous(1, 2, 0)), "");
            shown_per_pass = per_pass;
        }
    }
    expect_exit(*testpat);
}

// A picture that does not change is not presented again: the crosshatch,
// which polls the retrace every pass like Lissajous pattern 1, costs a
// small part of what the animated figure costs in the same run, under the
// same load (the share of a processor over two seconds each, after the
// host has settled; a twentieth or less on a quiet machine, the figure
// printed; a fifth asked for, which a busy machine's starved animation
// still leaves room for).
TEST_P(OneOutputAt50Hz, AStillPictureCostsAFractionOfAnAnimatedOne) {
    const auto testpat = start_lissajous();
    ASSERT_FALSE(HasFailure());
    double per_pass = 0;
    double animated = 0;
    const Presents figure = measure(*testpat, per_pass, animated);
    ASSERT_GT(figure.blanks.size() - figure.unchanged, 0u) << "the figure did not animate";
    sway->type({"Escape"});
    ASSERT_EQ(await(menu(1)), "");
    sway->type(keys_to_open(5, 1));
    ASSERT_EQ(await(crosshatch(2, 0)), "");
    std::this_thread::sleep_for(500ms);
    const ProcessorMeter meter(testpat->pid());
    std::this_thread::sleep_for(2s);
    const double still = meter.so_far().share();
    std::printf("share of a processor: Lissajous 1 %.4f, crosshatch %.4f (ratio %.1f)\n", animated,
                still, still > 0 ? animated / still : 0.0);
    EXPECT_LE(still * 5, animated)
        << "the crosshatch " << still << " of a processor, Lissajous 1 " << animated;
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
    ASSERT_EQ(await(menu(0), kShowDeadline, 1), "") << "not on the second output";
    EXPECT_NE(await(menu(0), 0ms, 0), "") << "still on the first output";
    sway->type({"Down", "Return"});
    ASSERT_EQ(await(lissajous(1, 2, 0), kShowDeadline, 1), "");
    const std::vector<std::chrono::nanoseconds> all = {period_of(50), period_of(100),
                                                       kMode350Period};
    double per_pass = 0;
    double share = 0;
    Presents presents = measure(*testpat, per_pass, share);
    EXPECT_EQ(paced_by_display(presents.blanks, period_of(100), all), "") << "on the 100 Hz output";
    EXPECT_EQ(presents.unchanged, 0);

    sway->type({"alt+shift+Return"});
    ASSERT_EQ(await(lissajous(1, 2, 0), kShowDeadline, 0), "") << "not back on the first output";
    presents = measure(*testpat, per_pass, share);
    EXPECT_EQ(paced_by_display(presents.blanks, period_of(50), all), "")
        << "back on the 50 Hz output";
    EXPECT_EQ(presents.unchanged, 0);
    expect_exit(*testpat);
}

INSTANTIATE_TEST_SUITE_P(Traced, TwoOutputs, ::testing::ValuesIn(traced_program()), traced_name);

}  // namespace
}  // namespace testpat::e2e
