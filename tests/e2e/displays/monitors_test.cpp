// A display is a monitor as RandR 1.5 has it, not an output: two outputs
// that form one monitor (the tiles of a tiled panel) are one display, and
// one output shared by two monitors is two. Monitors made with xrandr
// --setmonitor on a private X server, no window manager.
#include "screens.h"
#include "two_displays.h"
#include "xrandr_report.h"

namespace testpat::e2e {
namespace {

using namespace std::chrono_literals;

// What each test here does at its end, or when testpat refuses to start.
class MonitorsAreDisplays : public OnMonitors {
  protected:
    // testpat started with `arguments` says there is no such display.
    void expect_no_display(const std::vector<std::string>& arguments, const std::string& line) {
        TestpatRun testpat(*x, scratch("stderr.txt"), arguments);
        EXPECT_TRUE(ends_as(testpat.process(), Ending::exit(1), "starting"));
        EXPECT_EQ(testpat.stderr_text(), "testpat: " + line + "\n");
    }

    void end_with_status_zero(TestpatRun& testpat) {
        x->type({"Escape"});
        EXPECT_TRUE(ends_as(testpat.process(), Ending::exit(0), "Esc"));
        EXPECT_EQ(testpat.stderr_text(), "");
    }
};

// One 3840x1080 output shown as two monitors side by side, as a wide
// panel split in two is.
class OneOutputTwoMonitors : public MonitorsAreDisplays {
  protected:
    static constexpr Geometry kLeft{0, 0, 1920, 1080};
    static constexpr Geometry kRight{1920, 0, 1920, 1080};

    std::unique_ptr<XServer> start_server() override {
        return std::make_unique<XServer>(tools, 3840, 1080, scratch_dir());
    }
    std::vector<std::vector<std::string>> monitors() const override {
        return {{"L", "1920/508x1080/286+0+0", "screen"},
                {"R", "1920/508x1080/286+1920+0", "none"}};
    }
};

// The picture fills the first monitor alone, black beside it on the
// second; the host key takes it to the second, whole, and back.
TEST_F(OneOutputTwoMonitors, ThePictureIsOnOneMonitorAndGoesToTheOther) {
    TestpatRun testpat(*x, scratch("stderr.txt"));
    EXPECT_TRUE(testpat.wait_for_geometry(kLeft)) << "not on the first monitor alone";
    ASSERT_EQ(testpat.await_menu(0, kLeft), "") << testpat.stderr_text();
    x->type({"alt+shift+Return", "Down"});
    EXPECT_TRUE(testpat.wait_for_geometry(kRight)) << "not on the second monitor";
    EXPECT_EQ(testpat.await_menu(1, kRight), "");
    x->type({"alt+shift+Return"});
    EXPECT_TRUE(testpat.wait_for_geometry(kLeft)) << "not back on the first monitor";
    EXPECT_EQ(testpat.await_menu(1, kLeft), "");
    end_with_status_zero(testpat);
}

// Monitors made and taken away while testpat runs: full screen follows.
class OneOutputSplitLater : public OneOutputTwoMonitors {
  protected:
    std::vector<std::vector<std::string>> monitors() const override { return {}; }
};

TEST_F(OneOutputSplitLater, FullScreenFollowsTheMonitorsAsTheyChange) {
    const Geometry whole = x->screen();
    TestpatRun testpat(*x, scratch("stderr.txt"));
    ASSERT_EQ(testpat.await_menu(0, whole), "") << testpat.stderr_text();
    for (const auto& monitor : OneOutputTwoMonitors::monitors())
        xrandr("--setmonitor", monitor);
    EXPECT_TRUE(testpat.wait_for_geometry(kLeft)) << "not fitted to the first monitor";
    EXPECT_EQ(testpat.await_menu(0, kLeft), "");
    xrandr("--delmonitor", {"L"});
    xrandr("--delmonitor", {"R"});
    EXPECT_TRUE(testpat.wait_for_geometry(whole)) << "not over the whole output again";
    EXPECT_EQ(testpat.await_menu(0, whole), "");
    end_with_status_zero(testpat);
}

// --display counts monitors: 2 is the second, in a window too, and 3 is
// not there.
TEST_F(OneOutputTwoMonitors, TheDisplayOptionCountsMonitors) {
    const struct {
        std::vector<std::string> arguments;
        Geometry window;
    } cases[] = {
        {{"--display", "2"}, kRight},
        {{"--window", "--display", "2"}, window_on(kRight)},
        {{"--window"}, window_on(kLeft)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back());
        TestpatRun testpat(*x, scratch("stderr.txt"), c.arguments);
        EXPECT_TRUE(testpat.wait_for_geometry(c.window)) << testpat.stderr_text();
        EXPECT_EQ(testpat.await_menu(0, c.window), "");
        end_with_status_zero(testpat);
    }
    expect_no_display({"--display", "3"}, "there is no display 3 (2 are connected)");
}

// Two 960x1080 outputs forming one 1920x1080 monitor, as the tiles of a
// tiled DisplayPort panel do (Xorg's dummy driver).
class TwoOutputsOneMonitor : public MonitorsAreDisplays {
  protected:
    static constexpr Geometry kMonitor{0, 0, 1920, 1080};

    std::string missing_tools() const override {
        if (const std::string missing = MonitorsAreDisplays::missing_tools(); !missing.empty())
            return missing;
        return tools.missing_for_heads();
    }
    std::unique_ptr<XServer> start_server() override {
        return std::make_unique<XServer>(tools, std::vector<Head>{{960, 1080}, {960, 1080}},
                                         scratch_dir());
    }
    std::vector<std::vector<std::string>> monitors() const override {
        return {{"T", "1920/600x1080/340+0+0", "DUMMY0,DUMMY1"}};
    }
};

// The picture fills the monitor's 4:3 area across both tiles; there is no
// second display to go to, and a window opens in the monitor's middle.
TEST_F(TwoOutputsOneMonitor, ThePictureFillsTheMonitorAcrossBothTiles) {
    TestpatRun testpat(*x, scratch("stderr.txt"));
    EXPECT_TRUE(testpat.wait_for_geometry(kMonitor)) << "not over the whole monitor";
    ASSERT_EQ(testpat.await_menu(0, kMonitor), "") << testpat.stderr_text();
    x->type({"alt+shift+Return", "Down"});
    EXPECT_EQ(testpat.await_menu(1, kMonitor), "") << "the picture left the monitor";
    EXPECT_EQ(x->geometry(testpat.window()), kMonitor);
    x->type({"alt+Return"});
    EXPECT_TRUE(testpat.wait_for_geometry(window_on(kMonitor))) << "no window in the middle";
    EXPECT_EQ(testpat.await_menu(1, window_on(kMonitor)), "");
    end_with_status_zero(testpat);

    expect_no_display({"--display", "2"}, "there is no display 2 (1 is connected)");
}

}  // namespace
}  // namespace testpat::e2e
