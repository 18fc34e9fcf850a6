// --vga-modes on X servers: under Xorg's dummy driver the output showing
// the picture runs at each mode's own VGA signal while it is shown, and the
// desktop's mode comes back however testpat ends; a server that cannot
// switch keeps the desktop's mode, says so once, and shows the picture as
// ever. No window manager.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "screens.h"
#include "two_displays.h"
#include "xrandr_report.h"

namespace testpat::e2e {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t kWhite = 0xffffff;

// A mode as xrandr prints it.
struct Expected {
    const char* name;  // the output's own mode, or one testpat made
    int h[4];
    int v[4];
    std::vector<std::string> flags;
    const char* refresh;
    int width() const { return h[0]; }
    int height() const { return v[0]; }
};

const Expected kText{
    "VGA-720x400", {720, 738, 846, 900}, {400, 412, 414, 449}, {"-HSync", "+VSync"}, "70.09"};
const Expected k350{
    "VGA-640x350", {640, 656, 752, 800}, {350, 387, 389, 449}, {"+HSync", "-VSync"}, "70.09"};
// The dummy driver lists the VESA 640x480, which is the VGA's own.
const Expected k480{
    "640x480", {640, 656, 752, 800}, {480, 490, 492, 525}, {"-HSync", "-VSync"}, "59.94"};

bool runs(const XrandrMode& mode, const Expected& e) {
    return mode.name == e.name && std::equal(mode.h, mode.h + 4, e.h) &&
           std::equal(mode.v, mode.v + 4, e.v) && mode.flags.size() >= e.flags.size() &&
           std::equal(e.flags.begin(), e.flags.end(), mode.flags.begin()) &&
           mode.refresh == e.refresh;
}

bool only_palette_colours(const Screenshot& shot) {
    return std::ranges::all_of(colours_of(shot),
                               [](uint32_t c) { return palette_colours().contains(c); });
}

// The processes this test's children left behind become its own (it is
// their subreaper): those still there, named testpat, are reaped when
// they have ended.
std::vector<pid_t> testpat_processes_left() {
    std::vector<pid_t> left;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string pid, comm, state;
        pid_t parent = 0;
        if (!(stat >> pid >> comm >> state >> parent) || parent != getpid()) continue;
        if (comm != "(testpat)") continue;
        const pid_t child = std::stoi(pid);
        if (state == "Z" && waitpid(child, nullptr, WNOHANG) == child) continue;
        left.push_back(child);
    }
    return left;
}

class VgaModesOnOneMonitor : public OnXvfb {
  protected:
    static constexpr Head kDesktop{1024, 768, 60};

    void SetUp() override {
        // The watcher testpat leaves when it ends comes to this process.
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        OnXvfb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const auto before = report();
        ASSERT_TRUE(before && before->outputs.size() == 1 && before->outputs[0].current);
        desktop_mode = *before->outputs[0].current;
    }

    std::string missing_tools() const override {
        if (const std::string missing = tools.missing(); !missing.empty()) return missing;
        if (!have_xrandr()) return "xrandr not installed";
        return tools.missing_for_heads();
    }
    std::unique_ptr<XServer> start_server() override {
        return std::make_unique<XServer>(tools, std::vector<Head>{kDesktop}, scratch_dir());
    }

    std::optional<XrandrReport> report() { return xrandr_report(*x, scratch_dir()); }

    // Waits until output `output` runs as `holds` says.
    bool wait_for_output(const std::function<bool(const XrandrReport&, const XrandrOutput&)>& holds,
                         size_t output = 0) {
        return eventually(
            [&] {
                last_report = report();
                return last_report && last_report->outputs.size() > output &&
                       last_report->outputs[output].current &&
                       holds(*last_report, last_report->outputs[output]);
            },
            kShowDeadline);
    }

    // The output at `at` runs `e`, and the screen is as large as the
    // monitors' pictures.
    bool wait_for_signal(const Expected& e, Geometry at = {0, 0, 0, 0}, size_t output = 0) {
        return wait_for_output(
            [&](const XrandrReport& r, const XrandrOutput& o) {
                return runs(*o.current, e) && o.at == Geometry{at.x, at.y, e.width(), e.height()} &&
                       (output != 0 || r.screen_width == e.width() + at.x);
            },
            output);
    }

    // The desktop's mode as it was before testpat, and nothing testpat
    // made left on the server.
    bool wait_for_desktop() {
        return wait_for_output([&](const XrandrReport& r, const XrandrOutput& o) {
            return o.current->name == desktop_mode.name && o.at == x->screen() &&
                   std::equal(o.current->h, o.current->h + 4, desktop_mode.h) &&
                   std::equal(o.current->v, o.current->v + 4, desktop_mode.v) &&
                   o.current->refresh == desktop_mode.refresh &&
                   r.screen_width == x->screen().width && r.screen_height == x->screen().height &&
                   r.text.find("VGA-") == std::string::npos;
        });
    }

    bool wait_for_no_process_left() {
        return eventually([&] { return testpat_processes_left().empty(); }, kEndDeadline, 10ms);
    }

    std::string describe_last_report() const {
        return last_report ? last_report->text : "xrandr failed";
    }

    std::optional<XrandrReport> last_report;
    XrandrMode desktop_mode;
};

// What each step shows on the screen, the picture covering it.
bool menu_on_screen(const Screenshot& s, int row) {
    return s.width == 720 && s.height == 400 && shows_menu_of(s, row, Geometry{0, 0, 720, 400}) &&
           only_palette_colours(s);
}
bool figure_on_screen(const Screenshot& s) {
    return s.width == 640 && s.height == 350 && colours_of(s).size() >= 2 &&
           only_palette_colours(s);
}
// Colour bar chart #2's white frame on the screen's edges, where the bars
// leave it uncovered.
bool chart_on_screen(const Screenshot& s) {
    return s.width == 640 && s.height == 480 && s.at(0, 440) == kWhite &&
           s.at(639, 440) == kWhite && s.at(320, 479) == kWhite && only_palette_colours(s);
}

TEST_F(VgaModesOnOneMonitor, EachModeRunsAtItsOwnSignalWhileItIsShown) {
    TestpatRun testpat(*x, scratch("stderr.txt"), {"--vga-modes"});
    const Geometry desktop = x->screen();
    const struct {
        const char* what;
        std::vector<std::string> keys;
        const Expected* signal;  // null: the desktop's mode, in a window
        std::function<bool(const Screenshot&)> shows;
    } steps[] = {
        {"the menu", {}, &kText, [](const Screenshot& s) { return menu_on_screen(s, 0); }},
        {"Lissajous pattern 1", {"Down", "Return"}, &k350, figure_on_screen},
        {"the menu again",
         {"Escape"},
         &kText,
         [](const Screenshot& s) { return menu_on_screen(s, 1); }},
        {"colour bar chart #2", {"Down", "Down", "Down", "Return"}, &k480, chart_on_screen},
        {"the menu after the chart",
         {"space"},
         &kText,
         [](const Screenshot& s) { return menu_on_screen(s, 4); }},
        {"a window", {"alt+Return"}, nullptr, nullptr},
        {"full screen again", {"alt+Return"}, &kText, nullptr},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (!step.keys.empty()) x->type(step.keys);
        if (step.signal == nullptr) {
            EXPECT_TRUE(wait_for_desktop()) << describe_last_report();
            const Geometry window = x->geometry(testpat.window());
            EXPECT_LT(window.width, desktop.width);
            continue;
        }
        ASSERT_TRUE(wait_for_signal(*step.signal)) << describe_last_report();
        const Geometry screen{0, 0, step.signal->width(), step.signal->height()};
        EXPECT_TRUE(testpat.wait_for_geometry(screen)) << "the window does not cover the screen";
        if (step.shows) {
            EXPECT_TRUE(testpat.wait_for_screen(step.shows));
        }
    }
    x->type({"Escape"});
    EXPECT_TRUE(ends_as(testpat.process(), Ending::exit(0), "Esc"));
    EXPECT_TRUE(wait_for_desktop()) << describe_last_report();
    EXPECT_EQ(testpat.stderr_text(), "");
    EXPECT_TRUE(wait_for_no_process_left());
}

// However testpat ends, in whatever mode, the desktop's mode is back at
// once and no process of testpat's is left.
TEST_F(VgaModesOnOneMonitor, TheDesktopsModeComesBackHoweverTestpatEnds) {
    const auto sends = [](int signal) {
        return [signal](XServer&, TestpatRun& t) { t.process().send(signal); };
    };
    const auto types = [](std::string key) {
        return [key](XServer& server, TestpatRun&) { server.type({key}); };
    };
    const struct {
        const char* how;
        std::vector<std::string> keys;  // to the screen it ends on
        const Expected& signal;
        std::function<void(XServer&, TestpatRun&)> end;
        std::function<bool(const ExitStatus&)> ended;
    } endings[] = {
        {"Esc at the menu",
         {},
         kText,
         types("Escape"),
         [](const ExitStatus& s) { return s.exited() && s.code() == 0; }},
        {"EXIT",
         {"Down", "Up"},
         kText,
         types("Return"),
         [](const ExitStatus& s) { return s.exited() && s.code() == 0; }},
        {"the window closed in Lissajous pattern 1",
         {"Down", "Return"},
         k350,
         [](XServer& server, TestpatRun& t) { server.request_close(t.window()); },
         [](const ExitStatus& s) { return s.exited() && s.code() == 0; }},
        {"SIGTERM in Lissajous pattern 1",
         {"Down", "Return"},
         k350,
         sends(SIGTERM),
         [](const ExitStatus& s) { return s.signalled() && s.signal() == SIGTERM; }},
        {"SIGHUP in the crosshatch",
         {"Down", "Down", "Down", "Down", "Down", "Return"},
         k480,
         sends(SIGHUP),
         [](const ExitStatus& s) { return s.signalled() && s.signal() == SIGHUP; }},
        {"SIGKILL in Lissajous pattern 1",
         {"Down", "Return"},
         k350,
         sends(SIGKILL),
         [](const ExitStatus& s) { return s.signalled() && s.signal() == SIGKILL; }},
        {"SIGKILL at the menu",
         {},
         kText,
         sends(SIGKILL),
         [](const ExitStatus& s) { return s.signalled() && s.signal() == SIGKILL; }},
        // A crash: the sanitizers report it and exit, a plain build dies.
        {"a crash in the HV test",
         {"Up", "Return"},
         k480,
         sends(SIGSEGV),
         [](const ExitStatus& s) { return !s.exited() || s.code() != 0; }},
        {"the display's connection broken",
         {},
         kText,
         [](XServer& server, TestpatRun& t) {
             server.xdotool({"windowkill", std::to_string(t.window())});
         },
         [](const ExitStatus& s) { return s.exited() && s.code() == 1; }},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.how);
        TestpatRun testpat(*x, scratch("stderr.txt"), {"--vga-modes"});
        ASSERT_TRUE(wait_for_signal(kText)) << describe_last_report() << testpat.stderr_text();
        if (!ending.keys.empty()) x->type(ending.keys);
        ASSERT_TRUE(wait_for_signal(ending.signal)) << describe_last_report();
        ending.end(*x, testpat);
        const auto status = testpat.process().wait_for(kEndDeadline);
        ASSERT_TRUE(status) << "still running " << kEndDeadline.count() << " s after "
                            << ending.how;
        EXPECT_TRUE(ending.ended(*status)) << status->describe();
        EXPECT_TRUE(wait_for_desktop()) << describe_last_report();
        EXPECT_TRUE(wait_for_no_process_left()) << testpat_processes_left().size() << " left";
    }
}

// Without a window manager, a second testpat started over a first one,
// which is in Lissajous pattern 1, is shown on top and has the keys, also
// once the first has fitted itself to the mode the second switched to:
// Esc must never end a program nobody sees. When the second ends, the
// first is on top again, with the keys.
TEST_F(VgaModesOnOneMonitor, ASecondTestpatIsOnTopWithTheKeys) {
    TestpatRun first(*x, scratch("first.txt"), {"--vga-modes"});
    ASSERT_TRUE(wait_for_signal(kText)) << describe_last_report() << first.stderr_text();
    ASSERT_TRUE(first.wait_for_screen([](const Screenshot& s) { return menu_on_screen(s, 0); }));
    x->type({"Down", "Return"});
    ASSERT_TRUE(wait_for_signal(k350)) << describe_last_report();
    ASSERT_TRUE(first.wait_for_screen(figure_on_screen));
    const Window first_window = first.window();

    TestpatRun second(*x, scratch("second.txt"), {"--vga-modes"});
    const Window second_window = second.window();
    ASSERT_NE(second_window, 0u) << second.stderr_text();
    ASSERT_TRUE(wait_for_signal(kText)) << describe_last_report();
    // Both are fitted to the text mode's 720x400, the first last of all.
    const Geometry text{0, 0, 720, 400};
    EXPECT_TRUE(second.wait_for_geometry(text));
    EXPECT_TRUE(first.wait_for_geometry(text)) << "the first did not fit itself to the new mode";
    EXPECT_TRUE(second.wait_for_screen([](const Screenshot& s) { return menu_on_screen(s, 0); }))
        << "the second's menu is not what the screen shows";
    EXPECT_EQ(x->topmost_window(), second_window) << "the first is above the second";
    EXPECT_EQ(x->focus(), second_window) << "the keys do not go to the second";
    x->type({"Down"});
    EXPECT_TRUE(second.wait_for_screen([](const Screenshot& s) { return menu_on_screen(s, 1); }))
        << "the key did not reach the menu on the screen";
    EXPECT_TRUE(first.process().running()) << "a key ended the first";

    x->type({"Escape"});
    ASSERT_TRUE(ends_as(second.process(), Ending::exit(0), "Esc in the second"));
    EXPECT_TRUE(eventually([&] { return x->focus() == first_window; }, kShowDeadline))
        << "the keys do not go to the first again";
    EXPECT_EQ(x->topmost_window(), first_window);
    x->type({"Escape", "Escape"});
    ASSERT_TRUE(ends_as(first.process(), Ending::exit(0), "Esc twice in the first"));
    EXPECT_TRUE(wait_for_desktop()) << describe_last_report();
    EXPECT_TRUE(wait_for_no_process_left());
}

// The X server gone: testpat says so and ends, and its watcher, with no
// server to give anything back to, ends too.
TEST_F(VgaModesOnOneMonitor, WithTheServerGoneNoProcessIsLeft) {
    TestpatRun testpat(*x, scratch("stderr.txt"), {"--vga-modes"});
    ASSERT_TRUE(wait_for_signal(kText)) << describe_last_report() << testpat.stderr_text();
    x.reset();
    EXPECT_TRUE(ends_as(testpat.process(), Ending::exit(1), "its X server went"));
    EXPECT_TRUE(testpat.stderr_text().starts_with("testpat: the display was lost"))
        << testpat.stderr_text();
    EXPECT_TRUE(wait_for_no_process_left()) << testpat_processes_left().size() << " left";
}

// A server that cannot switch modes: one line on standard error, however
// many modes are shown, and the picture in the desktop's mode as ever.
struct Refusing {
    const char* name;
    int width;
    int height;
    std::vector<std::string> arguments;
    const char* reason;
};

class VgaModesRefused : public OnXvfb, public ::testing::WithParamInterface<Refusing> {
  protected:
    std::unique_ptr<XServer> start_server() override {
        return std::make_unique<XServer>(tools, GetParam().width, GetParam().height, scratch_dir(),
                                         GetParam().arguments);
    }
};

TEST_P(VgaModesRefused, TheDesktopsModeStaysSaidOnceAndThePictureIsAsEver) {
    TestpatRun testpat(*x, scratch("stderr.txt"), {"--vga-modes"});
    const Geometry screen = x->screen();
    const Geometry area = picture_area(screen);
    const auto menu = [&](int row) {
        return [=](const Screenshot& s) {
            return s.width == screen.width && s.height == screen.height &&
                   shows_menu_of(s, row, area) && black_around(s, area);
        };
    };
    ASSERT_TRUE(testpat.wait_for_screen(menu(0))) << testpat.stderr_text();
    // A pattern of another mode, and back.
    x->type({"Down", "Return"});
    EXPECT_TRUE(testpat.wait_for_screen([&](const Screenshot& s) {
        return s.width == screen.width && colours_in(s, area).size() >= 2 && black_around(s, area);
    }));
    x->type({"Escape"});
    EXPECT_TRUE(testpat.wait_for_screen(menu(1)));
    x->type({"Up", "Return"});
    EXPECT_TRUE(ends_as(testpat.process(), Ending::exit(0), "EXIT"));
    const std::string err = testpat.stderr_text();
    EXPECT_EQ(
        testpat_lines(err),
        std::vector<std::string>{std::string("testpat: the display keeps the desktop's mode: ") +
                                 GetParam().reason})
        << err;
    if (have_xrandr() && GetParam().arguments.empty()) {
        const auto r = xrandr_report(*x, scratch_dir());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->text.find("VGA-"), std::string::npos) << r->text;
        EXPECT_EQ(r->screen_width, screen.width);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Xvfb, VgaModesRefused,
    ::testing::Values(
        // Its output takes no mode larger than the screen it started with.
        Refusing{"TooNarrowForTextMode",
                 640,
                 480,
                 {},
                 "output screen does not take 720x400 at 70.09 Hz"},
        Refusing{"WithoutRandR", 1024, 768, {"-extension", "RANDR"}, "the X server has no RandR"}),
    [](const auto& instance) { return std::string(instance.param.name); });

// On two monitors the one showing the picture runs the mode's signal; the
// picture moved on, the first has its desktop's mode back.
class VgaModesOnTwoMonitors : public OnTwoDisplays {
  protected:
    std::string missing_tools() const override {
        const std::string missing = OnTwoDisplays::missing_tools();
        return missing.empty() && !have_xrandr() ? "xrandr not installed" : missing;
    }
};

TEST_F(VgaModesOnTwoMonitors, TheMonitorShowingThePictureRunsTheSignal) {
    const Geometry left_desktop = left();
    const Geometry right_desktop = right();
    TestpatRun testpat(*x, scratch("stderr.txt"), {"--vga-modes"});
    const auto left_runs = [&](const Expected& e) {
        return [&](const XrandrReport&, const XrandrOutput& o) {
            return runs(*o.current, e) && o.at == Geometry{0, 0, e.width(), e.height()};
        };
    };
    const auto right_runs = [&](const Expected& e) {
        return [&](const XrandrReport&, const XrandrOutput& o) {
            return runs(*o.current, e) &&
                   o.at == Geometry{right_desktop.x, 0, e.width(), e.height()};
        };
    };
    const auto desktop_at = [](Geometry g, const char* name) {
        return [=](const XrandrReport&, const XrandrOutput& o) {
            return o.at == g && o.current->name == name;
        };
    };
    ASSERT_TRUE(testpat.wait_for_geometry({0, 0, 720, 400})) << testpat.stderr_text();

    XrandrReport r;
    const auto output_holds = [&](size_t output, const auto& holds) {
        return eventually(
            [&] {
                const auto now = xrandr_report(*x, scratch_dir());
                if (!now || now->outputs.size() != 2 || !now->outputs[output].current ||
                    !holds(*now, now->outputs[output]))
                    return false;
                r = *now;
                return true;
            },
            kShowDeadline);
    };
    EXPECT_TRUE(output_holds(0, left_runs(kText)));
    EXPECT_TRUE(output_holds(1, desktop_at(right_desktop, "head1")));

    x->type({"alt+shift+Return"});
    EXPECT_TRUE(testpat.wait_for_geometry({right_desktop.x, 0, 720, 400}));
    EXPECT_TRUE(output_holds(1, right_runs(kText)));
    EXPECT_TRUE(output_holds(0, desktop_at(left_desktop, "head0")));
    EXPECT_TRUE(testpat.wait_for_screen([&](const Screenshot& s) {
        return shows_menu_of(s, 0, {right_desktop.x, 0, 720, 400});
    }));

    x->type({"Down", "Return"});
    EXPECT_TRUE(output_holds(1, right_runs(k350)));
    x->type({"alt+shift+Return"});
    EXPECT_TRUE(testpat.wait_for_geometry({0, 0, 640, 350}));
    EXPECT_TRUE(output_holds(0, left_runs(k350)));
    EXPECT_TRUE(output_holds(1, desktop_at(right_desktop, "head1")));

    testpat.process().send(SIGKILL);
    EXPECT_TRUE(ends_as(testpat.process(), Ending::signal(SIGKILL), "SIGKILL"));
    EXPECT_TRUE(output_holds(0, desktop_at(left_desktop, "head0")));
    EXPECT_TRUE(output_holds(1, desktop_at(right_desktop, "head1")));
    EXPECT_EQ(r.text.find("VGA-"), std::string::npos) << r.text;
}

}  // namespace
}  // namespace testpat::e2e
