// What each screen of the real program costs per frame: the program's own
// work between two vertical blanks (drawing included, scan-out not), run on
// the headless host so that no display is waited for. The benchmark's time
// is the mean frame over a window of frames; "worst" is the dearest frame
// in it, both also as fractions of a 60 Hz frame ("budget", "worst_budget").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "console/standard_output.h"
#include "frame_budget.h"
#include "host/headless/headless_host.h"
#include "key_script.h"
#include "program_run.h"
#include "runtime/machine.h"
#include "runtime/run.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Screen {
    const char* name;
    std::string reach;   // keys from the menu to the screen
    std::string repeat;  // keys typed during the window, in a loop ("" for none)
    uint64_t window;     // frames measured
};

struct FrameTimes {
    double mean = 0;
    double worst = 0;
};

FrameTimes run_screen(const Screen& screen) {
    std::string script = screen.reach + " +2";
    const uint64_t reach_keys = std::count(screen.reach.begin(), screen.reach.end(), ' ') + 1;
    const uint64_t from = reach_keys + 3;
    for (uint64_t typed = 0; !screen.repeat.empty() && typed < screen.window; ++typed)
        script += " " + screen.repeat;
    if (screen.repeat.empty()) script += " +" + std::to_string(screen.window);
    script += " Esc Esc Esc";

    std::string error;
    const auto keys = testpat::tools::parse_key_script(script, 1, error);
    if (!keys) throw std::runtime_error(error);
    platform::host::HeadlessHost host;
    for (const auto& key : *keys)
        host.type_at(key.frame, key.key);
    std::vector<Clock::time_point> stamps;
    stamps.reserve(screen.window + 1);
    host.observe([&](uint64_t frame, const platform::host::PresentRequest&) {
        if (frame >= from && frame <= from + screen.window) stamps.push_back(Clock::now());
    });
    platform::runtime::Machine machine(host, platform::console::StandardOutput::capture());
    testpat::harness::run_testpat(machine);

    FrameTimes times;
    for (size_t i = 1; i < stamps.size(); ++i) {
        const double seconds = std::chrono::duration<double>(stamps[i] - stamps[i - 1]).count();
        times.mean += seconds;
        times.worst = std::max(times.worst, seconds);
    }
    if (stamps.size() > 1) times.mean /= static_cast<double>(stamps.size() - 1);
    return times;
}

void BM_Screen(benchmark::State& state, const Screen& screen) {
    double worst = 0;
    for (auto _ : state) {
        const FrameTimes times = run_screen(screen);
        worst = std::max(worst, times.worst);
        testpat::bench::report_frame_time(state, times.mean);
    }
    state.counters["worst_budget"] = worst / testpat::bench::kFrameBudgetSeconds;
}

// Menu and help page: every frame a key that repaints; the charts: every
// two frames a visit (enter, draw, leave, menu drawn again); the grids:
// every frame a key that redraws the whole picture; the animated patterns
// and the HV test: their own frames.
const Screen kScreens[] = {
    {"Menu/highlight", "Down", "Down", 240},
    {"Help/page_and_menu", "F1", "x F1", 240},
    {"Lissajous1/frame", "Down Enter", "", 600},
    {"Lissajous2/frame", "Down Down Enter", "", 600},
    {"ColourBars1/visit", "Down Down Down Enter", "x Enter", 120},
    {"ColourBars2/visit", "Down Down Down Down Enter", "x Enter", 120},
    {"Crosshatch/redraw", "Up Up Up Enter", "x", 240},
    {"DotGrid/redraw", "Up Up Enter", "x", 240},
    {"HVTest/frame", "Up Enter", "", 420},
};

[[maybe_unused]] const bool registered = [] {
    for (const Screen& screen : kScreens)
        benchmark::RegisterBenchmark(screen.name, BM_Screen, screen)
            ->UseManualTime()
            ->Iterations(10)
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
