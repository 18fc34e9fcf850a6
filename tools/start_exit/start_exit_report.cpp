// testpat-start-exit-report: how fast testpat comes up and goes away, as a
// person sees it, beside the least an SDL program can do (the floor,
// testpat-bare-sdl-window) measured in the same run:
//
//   start     exec to the first picture on the screen: the first grab of
//             the root window (MIT-SHM) that shows the picture's green
//             (the menu's entries; the floor's whole window)
//   cpu       processor time the process had used by then, all threads
//   memory    resident memory (VmRSS) and the part only the process wrote
//             (private dirty), 300 ms after the first picture
//   gone      Esc pressed (XTest), the window closed (WM_DELETE_WINDOW, as
//             a window manager sends it) or SIGTERM sent, to the process's
//             end (its pidfd), and to the picture leaving the screen
//
// on a private Xvfb without a window manager and on one with openbox,
// interleaved: every round runs the floor and testpat, each ended in each
// of the three ways, on both servers, so that noise falls on all alike.
// Every figure is the minimum / median / maximum over the rounds.
//
//   testpat-start-exit-report [--rounds N] [--size WxH] [--floor PATH]
//                             [--compare NAME=PATH]... <testpat>
//
// --compare adds another program to every round, e.g. an earlier build of
// testpat.
//
// Needs Xvfb, openbox and the X server's MIT-SHM and XTEST extensions; exits
// with 77 where Xvfb or openbox is missing. Exits with 1 when a run did not
// show its picture, did not end as it should (status 0, or SIGTERM's for
// testpat), or left its picture behind.
#include <signal.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "root_window_grab.h"
#include "testbed/figures.h"
#include "testbed/process.h"
#include "testbed/scratch_dir.h"
#include "testbed/window_manager.h"
#include "testbed/x_server.h"
#include "xtest_keys.h"

namespace start_exit {
namespace {

using namespace std::chrono_literals;
using testpat::testbed::beside_this_tool;
using testpat::testbed::environment_with;
using testpat::testbed::ExitStatus;
using testpat::testbed::median;
using testpat::testbed::Process;
using testpat::testbed::ScratchDir;
using testpat::testbed::spread;
using testpat::testbed::WindowManager;
using testpat::testbed::XServer;
using testpat::testbed::XTools;

// The green both pictures show: the menu's entries, the floor's window.
constexpr uint32_t kGreen = 0x00aa00;

struct Program {
    std::string name;
    std::string path;
    bool sigterm_ends_by_signal;  // or SDL makes it a quit, status 0
    // How the floor ends is SDL's: under a window manager its teardown
    // now and then meets an X error that ends it with status 1. That is
    // told, not counted as a failed run.
    bool status_is_noted_only = false;
};

enum class Ending { Escape, Close, Sigterm };
constexpr Ending kEndings[] = {Ending::Escape, Ending::Close, Ending::Sigterm};

const char* name_of(Ending ending) {
    switch (ending) {
        case Ending::Escape:
            return "Esc";
        case Ending::Close:
            return "window close";
        case Ending::Sigterm:
            return "SIGTERM";
    }
    return "";
}

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Figures by name, each a list over the runs.
using Figures = std::map<std::string, std::vector<double>>;

// A private Xvfb, black where no window is (also where one was: a picture
// is seen when its colours are), with or without a window manager.
struct Session {
    ScratchDir scratch;
    XServer server;
    std::unique_ptr<WindowManager> window_manager;
    RootWindowGrab grab;
    std::string stderr_path;
    Session(const XTools& tools, const std::string& openbox, int width, int height,
            bool with_window_manager)
        : scratch("testpat-start-exit"),
          server(tools, width, height, scratch.path(), {"-br"}),
          window_manager(with_window_manager
                             ? std::make_unique<WindowManager>(server, openbox, scratch.path())
                             : nullptr),
          grab(server.connection()),
          stderr_path(scratch / "stderr.txt") {}
};

// What the program wrote on standard error, its lines joined, if anything.
std::string what_it_said(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) return "";
    std::string said;
    char line[256];
    for (int i = 0; i < 8 && std::fgets(line, sizeof line, file) != nullptr; ++i) {
        std::string text = line;
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        said += (said.empty() ? "" : " / ") + text;
    }
    std::fclose(file);
    return said.empty() ? "" : " (it said: " + said + ")";
}

std::string run_once(Session& session, const Program& program, Ending ending, Figures& figures);

// One run: start, look, end. A problem is one line, with what the program
// wrote on standard error; empty when none.
std::string run_checked(Session& session, const Program& program, Ending ending, Figures& figures) {
    const std::string problem = run_once(session, program, ending, figures);
    return problem.empty() ? "" : problem + what_it_said(session.stderr_path);
}

std::string run_once(Session& session, const Program& program, Ending ending, Figures& figures) {
    const std::vector<std::string> env =
        environment_with({"DISPLAY=" + session.server.display()}, {"WAYLAND_DISPLAY"});
    if (session.grab.shows(kGreen)) return "the screen was not clear before the start";

    const Clock::time_point exec = Clock::now();
    Process child({{program.path}, env, "/dev/null", session.stderr_path});
    const auto first = session.grab.until(kGreen, true, exec + 10s,
                                          [&] { return child.ended_within(0ms).has_value(); });
    if (!first) return "no picture within 10 s";
    const auto cpu = child.cpu_time();
    figures["start"].push_back(ms(*first - exec));
    figures["cpu"].push_back(std::chrono::duration<double, std::milli>(cpu).count());

    std::this_thread::sleep_for(300ms);
    constexpr double kMiB = 1024 * 1024;
    figures["rss"].push_back(child.resident_bytes() / kMiB);
    figures["dirty"].push_back(child.private_dirty_bytes() / kMiB);

    const auto window = session.server.wait_for_window_of(child.pid(), 10s);
    if (!window) return "no window of the process";

    // The process's end is watched on its own, so the grabs do not make it
    // coarser.
    std::optional<Clock::time_point> gone;
    std::thread watcher([&] { gone = child.ended_within(5000ms); });
    const Clock::time_point request = Clock::now();
    switch (ending) {
        case Ending::Escape:
            press_key(session.server.connection(), XK_Escape);
            break;
        case Ending::Close:
            session.server.request_close(*window);
            break;
        case Ending::Sigterm:
            kill(child.pid(), SIGTERM);
            break;
    }
    const auto off = session.grab.until(kGreen, false, request + 5s, [] { return false; });
    watcher.join();
    const std::string key = name_of(ending);
    if (!gone) return std::string("still running 5 s after ") + key;
    if (!off) return std::string("the picture stayed on the screen after ") + key;
    figures[key + " gone"].push_back(ms(*gone - request));
    figures[key + " off"].push_back(ms(*off - request));

    const ExitStatus status = *child.wait_for(0ms);
    const bool by_signal = ending == Ending::Sigterm && program.sigterm_ends_by_signal;
    const bool as_expected = by_signal ? status.signalled() && status.signal() == SIGTERM
                                       : status.exited() && status.code() == 0;
    if (!as_expected)
        return std::string(program.status_is_noted_only ? "note: " : "") + "ended with " +
               status.describe() + " after " + key;
    return "";
}

void print_table(const std::string& title, const std::vector<Program>& programs,
                 std::map<std::string, Figures>& by_program, double grab_us) {
    std::printf("\n%s (a grab takes %.0f µs); min / median / max\n\n", title.c_str(), grab_us);
    std::printf("| |");
    for (const Program& p : programs)
        std::printf(" %s |", p.name.c_str());
    std::printf(" %s ÷ floor, medians |\n|---|", programs.back().name.c_str());
    for (size_t i = 0; i <= programs.size(); ++i)
        std::printf("---|");
    std::printf("\n");
    struct Row {
        const char* label;
        std::string key;
        int decimals;
    };
    std::vector<Row> rows = {{"exec → first picture on the screen, ms", "start", 1},
                             {"CPU used by then, ms", "cpu", 1},
                             {"resident memory (VmRSS), MiB", "rss", 1},
                             {"private dirty, MiB", "dirty", 2}};
    for (const Ending e : kEndings)
        rows.push_back({nullptr, std::string(name_of(e)) + " gone", 2});
    for (const Ending e : kEndings)
        rows.push_back({nullptr, std::string(name_of(e)) + " off", 2});
    for (const Row& row : rows) {
        std::string label = row.label != nullptr ? row.label : "";
        if (label.empty()) {
            const bool gone = row.key.ends_with(" gone");
            label = row.key.substr(0, row.key.rfind(' ')) +
                    (gone ? " → process gone, ms" : " → picture off the screen, ms");
        }
        std::printf("| %s |", label.c_str());
        for (const Program& p : programs)
            std::printf(" %s |", spread(by_program[p.name][row.key], row.decimals).c_str());
        const double floor = median(by_program[programs.front().name][row.key]);
        const double ours = median(by_program[programs.back().name][row.key]);
        if (floor > 0) {
            std::printf(" %.2f |\n", ours / floor);
        } else {
            std::printf(" – |\n");
        }
    }
    std::fflush(stdout);
}

int usage() {
    std::fprintf(stderr,
                 "usage: testpat-start-exit-report [--rounds N] [--size WxH] [--floor PATH]\n"
                 "                                 [--compare NAME=PATH]... <testpat>\n");
    return 2;
}

int report(int argc, char** argv) {
    int rounds = 8;
    int width = 1024;
    int height = 768;
    std::string floor = beside_this_tool(argv[0], "testpat-bare-sdl-window");
    std::string testpat;
    std::vector<Program> compared;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2) testpat.clear();
        } else if (arg == "--floor" && i + 1 < argc) {
            floor = argv[++i];
        } else if (arg == "--compare" && i + 1 < argc) {
            const std::string named = argv[++i];
            const auto equals = named.find('=');
            if (equals == std::string::npos) return usage();
            compared.push_back({named.substr(0, equals), named.substr(equals + 1), true});
        } else {
            testpat = arg;
        }
    }
    if (testpat.empty() || width < 320 || height < 200) return usage();
    const XTools tools;
    const std::string openbox = testpat::testbed::find_on_path("openbox");
    for (const auto& [name, path] :
         {std::pair{"Xvfb", tools.xvfb}, std::pair{"openbox", openbox}}) {
        if (path.empty()) {
            std::fprintf(stderr, "testpat-start-exit-report: %s is not installed\n", name);
            return 77;
        }
    }
    std::vector<Program> programs = {{"bare SDL window (floor)", floor, false, true}};
    programs.insert(programs.end(), compared.begin(), compared.end());
    programs.push_back({"testpat", testpat, true});

    struct Setting {
        const char* title;
        bool window_manager;
        std::unique_ptr<Session> session;
        std::map<std::string, Figures> figures;
    };
    std::vector<Setting> settings;
    settings.push_back({"No window manager", false, nullptr, {}});
    settings.push_back({"With openbox", true, nullptr, {}});
    for (Setting& s : settings)
        s.session = std::make_unique<Session>(tools, openbox, width, height, s.window_manager);

    std::printf("%s beside %s, Xvfb %dx%d, %d rounds\n", testpat.c_str(), floor.c_str(), width,
                height, rounds);
    int failures = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const Ending ending : kEndings) {
            for (Setting& s : settings) {
                // Which program goes first alternates, round by round.
                for (size_t i = 0; i < programs.size(); ++i) {
                    const Program& p = programs[(i + round) % programs.size()];
                    const std::string problem =
                        run_checked(*s.session, p, ending, s.figures[p.name]);
                    if (problem.empty()) continue;
                    if (!problem.starts_with("note: ")) ++failures;
                    std::printf("%s, %s: %s\n", s.title, p.name.c_str(), problem.c_str());
                    // A picture left behind would spoil the next start.
                    std::this_thread::sleep_for(1s);
                }
            }
        }
    }
    for (Setting& s : settings)
        print_table(s.title, programs, s.figures, s.session->grab.grab_microseconds());
    if (failures) std::printf("\n%d runs failed\n", failures);
    return failures ? 1 : 0;
}

}  // namespace
}  // namespace start_exit

int main(int argc, char** argv) {
    try {
        return start_exit::report(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "testpat-start-exit-report: %s\n", e.what());
        return 1;
    }
}
