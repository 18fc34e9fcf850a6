// testpat-pacing-report: runs testpat-traced (the real program's entry,
// built with a trace of every picture shown) under a private Xvfb and
// reports, for the menu, a chart and each animated pattern, what reaches the
// screen and what it costs:
//
//   cpu       the process's CPU time over the window, in % of one core
//   rss       resident memory at the end of the window, MiB
//   new       share of the display's passes that presented a new picture, %
//   jitter    standard deviation of the frame interval, ms
//   worst     largest deviation of one interval from the frame period, ms
//   latency   key to screen: from the key reaching the X server to the
//             first presentation that shows its effect, in frames. The key
//             is taken to arrive when xdotool, started to type it, has run
//             as long as a call of xdotool that types nothing (known to
//             about a millisecond).
//   startup   exec to the menu's first picture on the display, ms
//
// Every figure is given as minimum / median / maximum over the runs.
//
//   testpat-pacing-report [--runs N] [--seconds S] [--screen WxH]
//                         [--scale MODE] [--only SCREEN] <testpat-traced>
//
// --screen sets Xvfb's size (640x480), --scale is handed to testpat (fill),
// --only measures one screen, by its name in the table.
//
// Needs Xvfb and xdotool; the Xvfb is private (tools/testbed), whatever
// else runs on the machine. Timestamps on both sides are the steady clock
// (CLOCK_MONOTONIC); testpat-traced writes its side through TESTPAT_TRACE.
// The shipped binaries write no trace.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testbed/eventually.h"
#include "testbed/figures.h"
#include "testbed/process.h"
#include "testbed/scratch_dir.h"
#include "testbed/x_server.h"

namespace {

using namespace std::chrono_literals;
using testpat::testbed::Clock;
using testpat::testbed::Process;
using testpat::testbed::ScratchDir;
using testpat::testbed::spread;
using testpat::testbed::XServer;
using testpat::testbed::XTools;

int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

struct Scenario {
    const char* name;
    const char* reach;        // xdotool key names from the menu
    const char* latency_key;  // typed once to measure key to screen
    // What shows the key's effect: a new picture, or a change of colour 0.
    enum class Effect { NewPicture, BackgroundChange, TextScreen } effect;
    double frame_ms;  // the mode's frame period
};

constexpr double kText = 1000.0 / 70.086, kMed = 1000.0 / 70.086, kHi = 1000.0 / 59.94;

const Scenario kScenarios[] = {
    {"menu", "", "Down", Scenario::Effect::NewPicture, kText},
    {"colour bars #2", "Down Down Down Down Return", "x", Scenario::Effect::TextScreen, kHi},
    {"lissajous 1", "Down Return", "ctrl+Prior", Scenario::Effect::BackgroundChange, kMed},
    {"lissajous 2", "Down Down Return", "ctrl+Prior", Scenario::Effect::BackgroundChange, kMed},
    {"crosshatch", "Up Up Up Return", "Up", Scenario::Effect::NewPicture, kHi},
    {"dot grid", "Up Up Return", "Up", Scenario::Effect::NewPicture, kHi},
    {"hv test", "Up Return", "Prior", Scenario::Effect::BackgroundChange, kHi},
};

struct TraceLine {
    std::string kind;
    int64_t ns;
    int changed, mode, colour0;
};

std::vector<TraceLine> read_trace(const std::string& path) {
    std::vector<TraceLine> lines;
    std::ifstream in(path);
    TraceLine line;
    while (in >> line.kind >> line.ns >> line.changed >> line.mode >> line.colour0)
        lines.push_back(line);
    return lines;
}

// xdotool's arguments: `command`, then the key names of `keys`.
std::vector<std::string> xdotool_keys(const std::string& delay_ms, const std::string& keys) {
    std::vector<std::string> arguments = {"key", "--delay", delay_ms};
    std::istringstream names(keys);
    for (std::string name; names >> name;)
        arguments.push_back(name);
    return arguments;
}

// Xvfb's screen and what testpat is started with, as the command line says.
int screen_width = 640;
int screen_height = 480;
std::vector<std::string> testpat_options;

struct Figures {
    std::map<std::string, double> values;
};

std::optional<Figures> measure(const Scenario& scenario, const std::string& binary,
                               double seconds) {
    const ScratchDir scratch("testpat-pacing-report");
    XServer x(XTools{}, screen_width, screen_height, scratch.path());
    const std::string trace = scratch / "trace.txt";

    const int64_t exec_ns = now_ns();
    std::vector<std::string> command = {binary};
    command.insert(command.end(), testpat_options.begin(), testpat_options.end());
    // The tool's environment, but on this server alone: a Wayland desktop
    // the tool runs on is not the one measured.
    Process testpat({command,
                     testpat::testbed::environment_with(
                         {"DISPLAY=" + x.display(), "TESTPAT_TRACE=" + trace}, {"WAYLAND_DISPLAY"}),
                     "/dev/null", "/dev/null"});
    Figures f;
    // Start-up: exec to the first picture of the menu.
    testpat::testbed::eventually([&] { return !read_trace(trace).empty(); }, 10s, 5ms);
    const auto first = read_trace(trace);
    if (first.empty()) return std::nullopt;
    f.values["startup"] = (first.front().ns - exec_ns) / 1e6;
    if (*scenario.reach) x.xdotool(xdotool_keys("80", scenario.reach));
    std::this_thread::sleep_for(1s);

    const int64_t window_start = now_ns();
    const auto cpu_start = testpat.cpu_time();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const auto cpu_end = testpat.cpu_time();
    const int64_t window_end = now_ns();
    f.values["cpu"] = 100.0 * static_cast<double>((cpu_end - cpu_start).count()) /
                      static_cast<double>(window_end - window_start);
    f.values["rss"] = testpat.resident_bytes() / (1024.0 * 1024.0);

    // How long xdotool takes to start and reach the server.
    std::vector<int64_t> overheads;
    for (int i = 0; i < 5; ++i) {
        const int64_t start = now_ns();
        x.xdotool({"getmouselocation"});
        overheads.push_back(now_ns() - start);
    }
    std::sort(overheads.begin(), overheads.end());
    const int64_t key_ns = now_ns();
    x.xdotool(xdotool_keys("0", scenario.latency_key));
    const int64_t arrival_ns = key_ns + overheads[overheads.size() / 2];
    std::this_thread::sleep_for(500ms);
    x.xdotool(xdotool_keys("80", "Escape"));
    std::this_thread::sleep_for(200ms);
    x.xdotool(xdotool_keys("80", "Escape"));
    const auto status = testpat.terminate(2s);

    const auto lines = read_trace(trace);
    // Pacing over the window: every pass is one present at a vertical blank.
    std::vector<int64_t> presents;
    int changed = 0;
    for (const auto& line : lines) {
        if (line.kind != "present" || line.ns < window_start || line.ns > window_end) continue;
        presents.push_back(line.ns);
        changed += line.changed;
    }
    if (presents.size() > 2) {
        f.values["new"] = 100.0 * changed / static_cast<double>(presents.size());
        std::vector<double> intervals;
        for (size_t i = 1; i < presents.size(); ++i)
            intervals.push_back((presents[i] - presents[i - 1]) / 1e6);
        double mean = 0;
        for (double d : intervals)
            mean += d;
        mean /= static_cast<double>(intervals.size());
        double variance = 0, worst = 0;
        for (double d : intervals) {
            variance += (d - mean) * (d - mean);
            worst = std::max(worst, std::abs(d - scenario.frame_ms));
        }
        f.values["jitter"] = std::sqrt(variance / static_cast<double>(intervals.size()));
        f.values["worst"] = worst;
        f.values["rate"] = 1000.0 / mean;
    }
    // Key to screen: the first presentation after key_ns that shows the
    // key's effect.
    int colour_before = -1;
    for (const auto& line : lines)
        if (line.ns <= key_ns) colour_before = line.colour0;
    for (const auto& line : lines) {
        if (line.ns <= key_ns) continue;
        bool shows = false;
        switch (scenario.effect) {
            case Scenario::Effect::NewPicture:
                shows = line.changed == 1;
                break;
            case Scenario::Effect::BackgroundChange:
                shows = line.colour0 != colour_before;
                break;
            case Scenario::Effect::TextScreen:
                shows = line.mode == 0 && line.changed == 1;
                break;
        }
        if (shows) {
            // The arrival is known to about a millisecond: no less than 0.
            f.values["latency"] =
                std::max<int64_t>(0, line.ns - arrival_ns) / 1e6 / scenario.frame_ms;
            break;
        }
    }
    f.values["exit"] = status.exited() ? status.code() : 128 + status.signal();
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 3;
    double seconds = 10;
    std::string binary;
    std::string only;
    bool bad_screen = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--seconds" && i + 1 < argc) {
            seconds = std::max(1.0, std::atof(argv[++i]));
        } else if (arg == "--screen" && i + 1 < argc) {
            bad_screen = std::sscanf(argv[++i], "%dx%d", &screen_width, &screen_height) != 2 ||
                         screen_width < 320 || screen_height < 200;
        } else if (arg == "--scale" && i + 1 < argc) {
            testpat_options = {"--scale", argv[++i]};
        } else if (arg == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else {
            binary = arg;
        }
    }
    if (binary.empty() || bad_screen) {
        std::fprintf(stderr,
                     "usage: testpat-pacing-report [--runs N] [--seconds S] [--screen WxH] "
                     "[--scale MODE] [--only SCREEN] <testpat-traced>\n");
        return 2;
    }
    if (const XTools tools; tools.xvfb.empty() || tools.xdotool.empty()) {
        std::fprintf(stderr, "testpat-pacing-report: needs Xvfb and xdotool\n");
        return 2;
    }
    if (binary.find('/') == std::string::npos) {
        const std::string found = testpat::testbed::find_on_path(binary);
        if (found.empty()) {
            std::fprintf(stderr, "testpat-pacing-report: %s is not on PATH\n", binary.c_str());
            return 2;
        }
        binary = found;
    }
    std::printf("%s%s%s, %d runs of %.0f s each, Xvfb %dx%d; min / median / max\n\n",
                binary.c_str(), testpat_options.empty() ? "" : " --scale ",
                testpat_options.empty() ? "" : testpat_options.back().c_str(), runs, seconds,
                screen_width, screen_height);
    std::printf(
        "| screen | cpu %% | rss MiB | passes/s | new %% | jitter ms | worst ms | latency frames "
        "|\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    std::vector<double> startups;
    int failures = 0;
    for (const Scenario& scenario : kScenarios) {
        if (!only.empty() && only != scenario.name) continue;
        std::map<std::string, std::vector<double>> all;
        for (int r = 0; r < runs; ++r) {
            const auto figures = measure(scenario, binary, seconds);
            if (!figures) {
                ++failures;
                continue;
            }
            for (const auto& [key, value] : figures->values)
                all[key].push_back(value);
            if (figures->values.at("exit") != 0) ++failures;
        }
        for (double s : all["startup"])
            startups.push_back(s);
        std::printf("| %s | %s | %s | %s | %s | %s | %s | %s |\n", scenario.name,
                    spread(all["cpu"], 2).c_str(), spread(all["rss"], 1).c_str(),
                    spread(all["rate"], 2).c_str(), spread(all["new"], 1).c_str(),
                    spread(all["jitter"], 3).c_str(), spread(all["worst"], 3).c_str(),
                    spread(all["latency"], 2).c_str());
        std::fflush(stdout);
    }
    std::printf("\nstart-up, exec to the menu's first picture: %s ms\n",
                spread(startups, 1).c_str());
    if (failures)
        std::printf("%d runs wrote no trace (is it testpat-traced?) or did not end with status 0\n",
                    failures);
    return failures ? 1 : 0;
}
