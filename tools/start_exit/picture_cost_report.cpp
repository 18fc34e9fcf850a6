// testpat-picture-cost-report: what showing the picture costs testpat at a
// few screen sizes, beside the least an SDL program can do (the floor,
// testpat-bare-sdl-window) and any earlier build, measured in the same run:
//
//   menu     private dirty memory (smaps_rollup), the part of the process's
//            memory only it wrote, 300 ms after the menu's first picture;
//            the floor's after its own picture
//   pass     processor time per pass of Lissajous pattern 1, all threads:
//            the process's CPU time over the measured seconds divided by
//            the pictures the X server drew for it meanwhile (XDamage on
//            the root window, one report per drawing request)
//   passes/s those pictures a second, to show that every pass was one
//
// on a private Xvfb of each size without a window manager, every program
// started in turn in every round, the order turned round by round, so that
// the machine's noise falls on all alike. Figures are minimum / median /
// maximum over the rounds.
//
//   testpat-picture-cost-report [--rounds N] [--seconds S]
//                               [--sizes WxH,WxH...] [--floor PATH]
//                               [--compare NAME=PATH]... <testpat>
//
// Needs Xvfb and the X server's MIT-SHM, XTEST and DAMAGE extensions;
// exits with 77 where Xvfb is missing, with 1 when a run did not show its
// picture or did not end.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "root_window_grab.h"
#include "testbed/figures.h"
#include "testbed/process.h"
#include "testbed/scratch_dir.h"
#include "testbed/x_server.h"
#include "xtest_keys.h"

namespace start_exit {
namespace {

using namespace std::chrono_literals;
using testpat::testbed::beside_this_tool;
using testpat::testbed::environment_with;
using testpat::testbed::median;
using testpat::testbed::Process;
using testpat::testbed::ScratchDir;
using testpat::testbed::spread;
using testpat::testbed::XServer;
using testpat::testbed::XTools;

constexpr double kMiB = 1024 * 1024;

// The menu's entries and the floor's window are this green; so is the
// Lissajous figure.
constexpr uint32_t kGreen = 0x00aa00;

struct Program {
    std::string name;
    std::string path;
    bool is_testpat;
};

struct Size {
    int width;
    int height;
};

// Pictures drawn on the screen: a second connection counts the server's
// damage reports for the root window, which the drawing into any window
// on it makes.
class DrawingCounter {
  public:
    explicit DrawingCounter(const std::string& display_name) {
        display_ = XOpenDisplay(display_name.c_str());
        int error_base = 0;
        if (display_ == nullptr || !XDamageQueryExtension(display_, &event_base_, &error_base))
            throw std::runtime_error("no DAMAGE extension on " + display_name);
        damage_ = XDamageCreate(display_, DefaultRootWindow(display_), XDamageReportRawRectangles);
        XSync(display_, False);
    }
    ~DrawingCounter() {
        XDamageDestroy(display_, damage_);
        XCloseDisplay(display_);
    }
    DrawingCounter(const DrawingCounter&) = delete;
    DrawingCounter& operator=(const DrawingCounter&) = delete;

    // Drawing requests reported since the last call; a request that
    // damaged several rectangles counts once.
    long take() {
        XSync(display_, False);
        long drawn = 0;
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type != event_base_ + XDamageNotify) continue;
            if (!reinterpret_cast<XDamageNotifyEvent&>(event).more) ++drawn;
        }
        return drawn;
    }

  private:
    Display* display_ = nullptr;
    int event_base_ = 0;
    Damage damage_ = 0;
};

using Figures = std::map<std::string, std::vector<double>>;

// A private Xvfb of the size, black where no window is.
struct Session {
    ScratchDir scratch;
    XServer server;
    RootWindowGrab grab;
    DrawingCounter drawings;
    Session(const XTools& tools, Size size)
        : scratch("testpat-picture-cost"),
          server(tools, size.width, size.height, scratch.path(), {"-br"}),
          grab(server.connection()),
          drawings(server.display()) {}
};

double seconds_of(std::chrono::nanoseconds d) {
    return std::chrono::duration<double>(d).count();
}

// Ends a run: Esc until the process is gone.
std::string end_with_escapes(Session& session, Process& child, int escapes) {
    for (int i = 0; i < escapes; ++i) {
        press_key(session.server.connection(), XK_Escape);
        std::this_thread::sleep_for(100ms);
    }
    const auto status = child.wait_for(5000ms);
    if (!status) return "still running 5 s after Esc";
    if (!status->exited() || status->code() != 0) return "ended with " + status->describe();
    // The screen is clear again before the next start.
    if (!session.grab.until(kGreen, false, Clock::now() + 5s, [] { return false; }))
        return "the picture stayed on the screen";
    return "";
}

std::string run_once(Session& session, const Program& program, std::chrono::seconds measured,
                     Figures& figures) {
    const std::vector<std::string> env =
        environment_with({"DISPLAY=" + session.server.display()}, {"WAYLAND_DISPLAY"});
    if (session.grab.shows(kGreen)) return "the screen was not clear before the start";
    Process child({{program.path}, env});
    if (!session.grab.until(kGreen, true, Clock::now() + 10s,
                            [&] { return child.ended_within(0ms).has_value(); }))
        return "no picture within 10 s";
    std::this_thread::sleep_for(300ms);
    figures["menu"].push_back(child.private_dirty_bytes() / kMiB);
    if (!program.is_testpat) return end_with_escapes(session, child, 1);

    // Lissajous pattern 1, given a second to settle.
    press_key(session.server.connection(), XK_Down);
    press_key(session.server.connection(), XK_Return);
    std::this_thread::sleep_for(1s);
    session.drawings.take();
    const auto cpu_before = child.cpu_time();
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(measured);
    const auto cpu_used = child.cpu_time() - cpu_before;
    const double elapsed = seconds_of(Clock::now() - start);
    const long drawn = session.drawings.take();
    if (drawn <= 0) return "nothing drawn in Lissajous pattern 1";
    figures["pass"].push_back(seconds_of(cpu_used) * 1000.0 / static_cast<double>(drawn));
    figures["passes"].push_back(static_cast<double>(drawn) / elapsed);
    figures["lissajous"].push_back(child.private_dirty_bytes() / kMiB);
    return end_with_escapes(session, child, 2);
}

void print_table(Size size, const std::vector<Program>& programs,
                 std::map<std::string, Figures>& by_program) {
    std::printf("\nXvfb %dx%d; min / median / max\n\n|", size.width, size.height);
    for (const Program& p : programs)
        std::printf(" | %s", p.name.c_str());
    std::printf(" |\n|---|");
    for (size_t i = 0; i < programs.size(); ++i)
        std::printf("---|");
    std::printf("\n");
    const struct {
        const char* label;
        const char* key;
        int decimals;
    } rows[] = {
        {"private dirty at the menu, MiB", "menu", 2},
        {"private dirty in Lissajous 1, MiB", "lissajous", 2},
        {"CPU per Lissajous 1 pass, ms", "pass", 3},
        {"Lissajous 1 pictures a second", "passes", 2},
    };
    for (const auto& row : rows) {
        std::printf("| %s |", row.label);
        for (const Program& p : programs)
            std::printf(" %s |", spread(by_program[p.name][row.key], row.decimals).c_str());
        std::printf("\n");
    }
    std::fflush(stdout);
}

std::optional<std::vector<Size>> sizes_from(const std::string& list) {
    std::vector<Size> sizes;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');) {
        Size size{};
        if (std::sscanf(item.c_str(), "%dx%d", &size.width, &size.height) != 2 ||
            size.width < 320 || size.height < 200)
            return std::nullopt;
        sizes.push_back(size);
    }
    if (sizes.empty()) return std::nullopt;
    return sizes;
}

int usage() {
    std::fprintf(stderr,
                 "usage: testpat-picture-cost-report [--rounds N] [--seconds S]\n"
                 "                                   [--sizes WxH,WxH...] [--floor PATH]\n"
                 "                                   [--compare NAME=PATH]... <testpat>\n");
    return 2;
}

int report(int argc, char** argv) {
    int rounds = 3;
    std::chrono::seconds measured = 5s;
    std::vector<Size> sizes = {{1024, 768}, {1920, 1080}, {3840, 2160}};
    std::string floor = beside_this_tool(argv[0], "testpat-bare-sdl-window");
    std::string testpat;
    std::vector<Program> compared;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--seconds" && i + 1 < argc) {
            measured = std::chrono::seconds(std::max(1, std::atoi(argv[++i])));
        } else if (arg == "--sizes" && i + 1 < argc) {
            const auto parsed = sizes_from(argv[++i]);
            if (!parsed) return usage();
            sizes = *parsed;
        } else if (arg == "--floor" && i + 1 < argc) {
            floor = argv[++i];
        } else if (arg == "--compare" && i + 1 < argc) {
            const std::string named = argv[++i];
            const auto equals = named.find('=');
            if (equals == std::string::npos) return usage();
            compared.push_back({named.substr(0, equals), named.substr(equals + 1), true});
        } else if (arg.starts_with("-")) {
            return usage();
        } else {
            testpat = arg;
        }
    }
    if (testpat.empty()) return usage();
    const XTools tools;
    if (tools.xvfb.empty()) {
        std::fprintf(stderr, "testpat-picture-cost-report: Xvfb is not installed\n");
        return 77;
    }
    std::vector<Program> programs = {{"bare SDL window (floor)", floor, false}};
    programs.insert(programs.end(), compared.begin(), compared.end());
    programs.push_back({"testpat", testpat, true});

    std::printf("%s beside %s, %d rounds of %lld s in Lissajous 1\n", testpat.c_str(),
                floor.c_str(), rounds, static_cast<long long>(measured.count()));
    std::vector<std::unique_ptr<Session>> sessions;
    for (const Size size : sizes)
        sessions.push_back(std::make_unique<Session>(tools, size));
    std::vector<std::map<std::string, Figures>> figures(sizes.size());
    int failures = 0;
    for (int round = 0; round < rounds; ++round) {
        for (size_t s = 0; s < sizes.size(); ++s) {
            for (size_t i = 0; i < programs.size(); ++i) {
                const Program& p = programs[(i + round) % programs.size()];
                const std::string problem = run_once(*sessions[s], p, measured, figures[s][p.name]);
                if (problem.empty()) continue;
                ++failures;
                std::printf("%dx%d, %s: %s\n", sizes[s].width, sizes[s].height, p.name.c_str(),
                            problem.c_str());
                std::this_thread::sleep_for(1s);
            }
        }
    }
    for (size_t s = 0; s < sizes.size(); ++s)
        print_table(sizes[s], programs, figures[s]);
    if (failures) std::printf("\n%d runs failed\n", failures);
    return failures ? 1 : 0;
}

}  // namespace
}  // namespace start_exit

int main(int argc, char** argv) {
    try {
        return start_exit::report(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "testpat-picture-cost-report: %s\n", e.what());
        return 1;
    }
}
