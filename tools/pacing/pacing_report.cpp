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
// Needs Xvfb and xdotool. Timestamps on both sides are the steady clock
// (CLOCK_MONOTONIC); testpat-traced writes its side through TESTPAT_TRACE.
// The shipped binaries write no trace.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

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

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const char* out = "/dev/null") {
    std::fflush(stdout);  // or the child would write it again
    const pid_t pid = fork();
    if (pid != 0) return pid;
    for (const auto& assignment : env)
        putenv(const_cast<char*>(assignment.c_str()));
    freopen(out, "w", stdout);
    freopen("/dev/null", "w", stderr);
    std::vector<char*> argv;
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

int run(const std::string& command) {
    std::fflush(stdout);
    return std::system(command.c_str());
}

// Xvfb's screen and what testpat is started with, as the command line says.
std::string screen_size = "640x480";
std::vector<std::string> testpat_options;

struct Xvfb {
    int display = 0;
    pid_t pid = -1;
    Xvfb() {
        for (display = 90; display < 140; ++display) {
            const std::string lock = "/tmp/.X" + std::to_string(display) + "-lock";
            if (access(lock.c_str(), F_OK) == 0) continue;
            pid = spawn({"Xvfb", ":" + std::to_string(display), "-screen", "0", screen_size + "x24",
                         "-nolisten", "tcp"},
                        {});
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
            for (int i = 0; i < 100 && access(socket.c_str(), F_OK) != 0; ++i)
                std::this_thread::sleep_for(20ms);
            if (access(socket.c_str(), F_OK) == 0) return;
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        std::fprintf(stderr, "testpat-pacing-report: cannot start Xvfb\n");
        std::exit(1);
    }
    ~Xvfb() {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    std::string name() const { return ":" + std::to_string(display); }
};

// utime + stime of a process, in seconds.
double cpu_seconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string content((std::istreambuf_iterator<char>(stat)), {});
    const auto close = content.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(content.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stod(field);
        if (i == 15) stime = std::stod(field);
    }
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double resident_mib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

struct Figures {
    std::map<std::string, double> values;
};

std::optional<Figures> measure(const Scenario& scenario, const std::string& binary,
                               double seconds) {
    Xvfb x;
    char trace_template[] = "/tmp/testpat-trace-XXXXXX";
    const int fd = mkstemp(trace_template);
    close(fd);
    const std::string trace = trace_template;
    const std::string display = "DISPLAY=" + x.name();
    const std::string xdotool = "DISPLAY=" + x.name() + " xdotool key --delay 80 ";

    const int64_t exec_ns = now_ns();
    std::vector<std::string> command = {binary};
    command.insert(command.end(), testpat_options.begin(), testpat_options.end());
    const pid_t testpat = spawn(command, {display, "TESTPAT_TRACE=" + trace});
    Figures f;
    // Start-up: exec to the first picture of the menu.
    for (int i = 0; i < 500 && read_trace(trace).empty(); ++i)
        std::this_thread::sleep_for(5ms);
    const auto first = read_trace(trace);
    if (first.empty()) {
        kill(testpat, SIGKILL);
        waitpid(testpat, nullptr, 0);
        unlink(trace.c_str());
        return std::nullopt;
    }
    f.values["startup"] = (first.front().ns - exec_ns) / 1e6;
    if (*scenario.reach) run(xdotool + scenario.reach);
    std::this_thread::sleep_for(1s);

    const int64_t window_start = now_ns();
    const double cpu_start = cpu_seconds(testpat);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double cpu_end = cpu_seconds(testpat);
    const int64_t window_end = now_ns();
    f.values["cpu"] = 100.0 * (cpu_end - cpu_start) / ((window_end - window_start) / 1e9);
    f.values["rss"] = resident_mib(testpat);

    // How long xdotool takes to start and reach the server.
    std::vector<int64_t> overheads;
    for (int i = 0; i < 5; ++i) {
        const int64_t start = now_ns();
        run("DISPLAY=" + x.name() + " xdotool getmouselocation >/dev/null");
        overheads.push_back(now_ns() - start);
    }
    std::sort(overheads.begin(), overheads.end());
    const int64_t key_ns = now_ns();
    run("DISPLAY=" + x.name() + " xdotool key --delay 0 " + scenario.latency_key);
    const int64_t arrival_ns = key_ns + overheads[overheads.size() / 2];
    std::this_thread::sleep_for(500ms);
    run(xdotool + "Escape");
    std::this_thread::sleep_for(200ms);
    run(xdotool + "Escape");
    int status = 0;
    for (int i = 0; i < 100 && waitpid(testpat, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(20ms);
    if (kill(testpat, 0) == 0) {
        kill(testpat, SIGKILL);
        waitpid(testpat, &status, 0);
    }

    const auto lines = read_trace(trace);
    unlink(trace.c_str());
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
    f.values["exit"] = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return f;
}

std::string spread(std::vector<double> values, int decimals) {
    if (values.empty()) return "-";
    std::sort(values.begin(), values.end());
    char text[96];
    std::snprintf(text, sizeof text, "%.*f / %.*f / %.*f", decimals, values.front(), decimals,
                  values[values.size() / 2], decimals, values.back());
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 3;
    double seconds = 10;
    std::string binary;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--seconds" && i + 1 < argc) {
            seconds = std::max(1.0, std::atof(argv[++i]));
        } else if (arg == "--screen" && i + 1 < argc) {
            screen_size = argv[++i];
        } else if (arg == "--scale" && i + 1 < argc) {
            testpat_options = {"--scale", argv[++i]};
        } else if (arg == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else {
            binary = arg;
        }
    }
    if (binary.empty()) {
        std::fprintf(stderr,
                     "usage: testpat-pacing-report [--runs N] [--seconds S] [--screen WxH] "
                     "[--scale MODE] [--only SCREEN] <testpat-traced>\n");
        return 2;
    }
    if (run("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0) {
        std::fprintf(stderr, "testpat-pacing-report: needs Xvfb and xdotool\n");
        return 2;
    }
    std::printf("%s%s%s, %d runs of %.0f s each, Xvfb %s; min / median / max\n\n", binary.c_str(),
                testpat_options.empty() ? "" : " --scale ",
                testpat_options.empty() ? "" : testpat_options.back().c_str(), runs, seconds,
                screen_size.c_str());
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
