// --vga-modes on a display that is not one whole output: a RandR monitor
// joining two outputs (the tiles of a tiled panel) or one that is part of
// an output (xrandr --setmonitor on a wider one). No signal can be given to
// such a display alone, so no mode is switched: testpat says why in one
// line and shows the picture as without the option. Xorg's dummy driver,
// which switches any output it is asked to; no window manager.
#include <algorithm>

#include "screens.h"
#include "two_displays.h"
#include "xrandr_report.h"

namespace testpat::e2e {
namespace {

using namespace std::chrono_literals;

const std::string kRefusal = "testpat: the display keeps the desktop's mode: ";

class VgaModesOnMonitors : public OnMonitors {
  protected:
    void SetUp() override {
        OnMonitors::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const auto now = report();
        ASSERT_TRUE(now && !now->outputs.empty()) << "xrandr failed";
        before = *now;
    }
    std::string missing_tools() const override {
        if (const std::string missing = OnMonitors::missing_tools(); !missing.empty())
            return missing;
        return tools.missing_for_heads();
    }

    std::optional<XrandrReport> report() { return xrandr_report(*x, scratch_dir()); }

    // How the outputs run now unlike before testpat started; empty when
    // nothing was switched and nothing testpat makes is on the server.
    std::string switched() {
        const auto now = report();
        if (!now) return "xrandr failed";
        std::string difference = configuration_difference(before, *now);
        if (now->text.find("VGA-") != std::string::npos) difference += "a VGA mode is listed\n";
        return difference;
    }

    // The menu, entry `entry` highlighted, fills the 4:3 area of `display`
    // with black all around it, as it does without the option.
    static auto menu_on(Geometry display, int entry) {
        return [=](const Screenshot& s) {
            return shows_menu_of(s, entry, picture_area(display)) && black_around(s, display);
        };
    }
    // Lissajous pattern 1 there, in palette colours, black around it.
    static auto figure_on(Geometry display) {
        return [=](const Screenshot& s) {
            const Geometry area = picture_area(display);
            const auto colours = colours_in(s, area);
            return colours.size() >= 2 && colours.contains(kBlack) &&
                   std::ranges::all_of(
                       colours,
                       [](const auto& c) { return palette_colours().contains(c.first); }) &&
                   black_around(s, area);
        };
    }

    XrandrReport before;
};

struct NotOneOutput {
    const char* name;
    std::vector<Head> heads;  // DUMMY0, DUMMY1, ... left to right
    std::vector<std::vector<std::string>> monitors;
    std::vector<std::string> arguments;  // testpat's, after --vga-modes
    Geometry display;                    // where the picture is shown
    const char* reason;
    friend void PrintTo(const NotOneOutput& c, std::ostream* out) { *out << c.name; }
};

class VgaModesNotOneOutput : public VgaModesOnMonitors,
                             public ::testing::WithParamInterface<NotOneOutput> {
  protected:
    std::unique_ptr<XServer> start_server() override {
        return std::make_unique<XServer>(tools, GetParam().heads, scratch_dir());
    }
    std::vector<std::vector<std::string>> monitors() const override { return GetParam().monitors; }
};

// The menu, a pattern of another mode and the menu again, then EXIT: no
// output ever runs another mode, and the line is said once.
TEST_P(VgaModesNotOneOutput, NothingIsSwitchedSaidOnceAndThePictureIsAsWithoutTheOption) {
    const NotOneOutput& c = GetParam();
    std::vector<std::string> arguments = {"--vga-modes"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    TestpatRun testpat(*x, scratch("stderr.txt"), arguments);

    EXPECT_TRUE(testpat.wait_for_geometry(c.display)) << "not over the display";
    ASSERT_TRUE(testpat.wait_for_screen(menu_on(c.display, 0))) << testpat.stderr_text();
    EXPECT_EQ(switched(), "") << "at the menu";
    x->type({"Down", "Return"});
    EXPECT_TRUE(testpat.wait_for_screen(figure_on(c.display))) << "no Lissajous figure";
    EXPECT_EQ(switched(), "") << "in Lissajous pattern 1";
    x->type({"Escape"});
    EXPECT_TRUE(testpat.wait_for_screen(menu_on(c.display, 1))) << "no menu after the pattern";
    EXPECT_EQ(x->geometry(testpat.window()), c.display);
    x->type({"Up", "Return"});

    ASSERT_TRUE(ends_as(testpat.process(), Ending::exit(0), "EXIT"));
    EXPECT_EQ(switched(), "") << "after EXIT";
    EXPECT_EQ(testpat_lines(testpat.stderr_text()), std::vector<std::string>{kRefusal + c.reason})
        << testpat.stderr_text();
}

// One 1920x1080 output split into two monitors side by side: the first has
// the output, the second none of its own.
const std::vector<std::vector<std::string>> kSplitInTwo = {
    {"L", "960/254x1080/286+0+0", "DUMMY0"},
    {"R", "960/254x1080/286+960+0", "none"},
};

const NotOneOutput kNotOneOutput[] = {
    // Two 960x1080 tiles of one 1920x1080 panel.
    {"TwoTiles",
     {{960, 1080}, {960, 1080}},
     {{"T", "1920/600x1080/340+0+0", "DUMMY0,DUMMY1"}},
     {},
     {0, 0, 1920, 1080},
     "display 1 is two outputs (DUMMY0, DUMMY1)"},
    {"LeftOfASplit",
     {{1920, 1080}},
     kSplitInTwo,
     {},
     {0, 0, 960, 1080},
     "display 1 is part of output DUMMY0"},
    {"RightOfASplit",
     {{1920, 1080}},
     kSplitInTwo,
     {"--display", "2"},
     {960, 0, 960, 1080},
     "display 2 is part of output DUMMY0"},
};

INSTANTIATE_TEST_SUITE_P(Dummy, VgaModesNotOneOutput, ::testing::ValuesIn(kNotOneOutput),
                         [](const auto& instance) { return std::string(instance.param.name); });

// An output of its own beside a tiled panel, the output first.
class VgaModesBesideTiles : public VgaModesOnMonitors {
  protected:
    static constexpr Geometry kOutput{0, 0, 1024, 768};
    static constexpr Geometry kTiles{1024, 0, 1920, 1080};

    std::unique_ptr<XServer> start_server() override {
        return std::make_unique<XServer>(
            tools, std::vector<Head>{{1024, 768}, {960, 1080}, {960, 1080}}, scratch_dir());
    }
    void SetUp() override {
        VgaModesOnMonitors::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        xrandr("--output", {"DUMMY0", "--primary"});
        const auto now = report();
        ASSERT_TRUE(now);
        before = *now;
    }
    std::vector<std::vector<std::string>> monitors() const override {
        return {{"T", "1920/600x1080/340+1024+0", "DUMMY1,DUMMY2"}};
    }
};

// The picture taken from an output running the VGA's signal to the tiled
// panel: the output has its desktop's mode back, the panel keeps its own,
// said once; back on the output, the desktop's mode stays for the run.
TEST_F(VgaModesBesideTiles, TheOutputGetsItsModeBackAndThePanelKeepsItsOwn) {
    TestpatRun testpat(*x, scratch("stderr.txt"), {"--vga-modes"});
    const Geometry text_mode{0, 0, 720, 400};
    ASSERT_TRUE(testpat.wait_for_geometry(text_mode))
        << "the output was not switched to the text mode's signal\n"
        << testpat.stderr_text();
    const auto now = report();
    ASSERT_TRUE(now && now->outputs.size() == 3);
    EXPECT_EQ(now->outputs[0].at, text_mode) << now->text;
    EXPECT_EQ(now->outputs[1].at, before.outputs[1].at) << "a tile moved";

    x->type({"alt+shift+Return"});
    EXPECT_TRUE(testpat.wait_for_geometry(kTiles)) << "not over the tiled panel";
    EXPECT_TRUE(testpat.wait_for_screen(menu_on(kTiles, 0))) << testpat.stderr_text();
    EXPECT_EQ(switched(), "") << "on the tiled panel";
    x->type({"Down"});
    EXPECT_TRUE(testpat.wait_for_screen(menu_on(kTiles, 1)));
    EXPECT_EQ(x->geometry(testpat.window()), kTiles) << "the window left the panel";

    x->type({"alt+shift+Return"});
    EXPECT_TRUE(testpat.wait_for_geometry(kOutput)) << "not back on the output";
    EXPECT_TRUE(testpat.wait_for_screen(menu_on(kOutput, 1)));
    EXPECT_EQ(switched(), "") << "back on the output";

    x->type({"Escape"});
    ASSERT_TRUE(ends_as(testpat.process(), Ending::exit(0), "Esc"));
    EXPECT_EQ(switched(), "") << "after Esc";
    EXPECT_EQ(testpat_lines(testpat.stderr_text()),
              std::vector<std::string>{kRefusal + "display 2 is two outputs (DUMMY1, DUMMY2)"})
        << testpat.stderr_text();
}

// A monitor set by hand over exactly one output is that output: it runs
// each mode's signal, although the monitor keeps the desktop's size.
class VgaModesOnAMonitorOfOneOutput : public VgaModesOnMonitors {
  protected:
    std::unique_ptr<XServer> start_server() override {
        return std::make_unique<XServer>(tools, std::vector<Head>{{1024, 768}}, scratch_dir());
    }
    std::vector<std::vector<std::string>> monitors() const override {
        return {{"M", "1024/270x768/203+0+0", "DUMMY0"}};
    }
    // The output's picture is `area`, as the X server has it now.
    bool output_at(Geometry area) {
        return eventually(
            [&] {
                const auto now = report();
                return now && now->outputs.size() == 1 && now->outputs[0].at == area;
            },
            kShowDeadline);
    }
};

TEST_F(VgaModesOnAMonitorOfOneOutput, TheOutputRunsEachModesSignal) {
    TestpatRun testpat(*x, scratch("stderr.txt"), {"--vga-modes"});
    const struct {
        const char* what;
        std::vector<std::string> keys;
        Geometry signal;  // the picture at the mode's own signal
    } steps[] = {
        {"the menu", {}, {0, 0, 720, 400}},
        {"Lissajous pattern 1", {"Down", "Return"}, {0, 0, 640, 350}},
        {"the menu again", {"Escape"}, {0, 0, 720, 400}},
        {"colour bar chart #1", {"Down", "Down", "Return"}, {0, 0, 640, 480}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (!step.keys.empty()) x->type(step.keys);
        ASSERT_TRUE(output_at(step.signal)) << switched() << testpat.stderr_text();
        EXPECT_TRUE(testpat.wait_for_geometry(step.signal)) << "the window does not cover it";
        EXPECT_TRUE(testpat.wait_for_screen(
            [&](const Screenshot& s) { return s.width == step.signal.width; }));
    }
    x->type({"space", "Escape"});
    ASSERT_TRUE(ends_as(testpat.process(), Ending::exit(0), "Esc"));
    EXPECT_TRUE(eventually([&] { return switched().empty(); }, kShowDeadline)) << switched();
    EXPECT_EQ(testpat.stderr_text(), "");
}

}  // namespace
}  // namespace testpat::e2e
