// The display's resolution changed while testpat runs (xrandr, as a user or
// a desktop's settings do it): the full-screen picture is fitted to the new
// size at once, with or without a window manager. Xorg's dummy driver, one
// monitor.
#include "screens.h"
#include "testbed/window_manager.h"
#include "testbed_names.h"
#include "two_displays.h"
#include "xrandr_report.h"

namespace testpat::e2e {
namespace {

using namespace std::chrono_literals;

// The parameter says whether a window manager runs: true starts openbox, false leaves the server
// without one.
class DisplayChange : public OnXvfb, public ::testing::WithParamInterface<bool> {
  protected:
    static constexpr Head kDesktop{1024, 768, 60};

    void SetUp() override {
        OnXvfb::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked before x is used.
        if (IsSkipped() || HasFatalFailure()) return;
        if (GetParam())
            window_manager = std::make_unique<WindowManager>(*x, openbox_, scratch_dir());
        // set_mode needs the output's name, which is asked of xrandr; the test counts on exactly
        // one output.
        const auto before = xrandr_report(*x, scratch_dir());
        ASSERT_TRUE(before && before->outputs.size() == 1);
        output = before->outputs[0].name;
    }
    void TearDown() override {
        // The window manager was started on *x, so it goes before the base class tears down.
        window_manager.reset();
        OnXvfb::TearDown();
    }
    std::string missing_tools() const override {
        if (const std::string missing = tools.missing(); !missing.empty()) return missing;
        if (!have_xrandr()) return "xrandr not installed";
        // openbox is required only for the case that uses it, so the other case still runs without
        // it.
        if (GetParam() && openbox_.empty()) return "openbox not installed";
        return tools.missing_for_heads();
    }
    std::unique_ptr<XServer> start_server() override {
        return std::make_unique<XServer>(tools, std::vector<Head>{kDesktop}, scratch_dir());
    }

    // The output runs a mode of `width` x `height`.
    void set_mode(int width, int height) {
        // For 800 and 600 the mode asked for is "800x600". An empty status means xrandr outlasted
        // run_tool's default timeout. The assertion leaves only this helper, so the calling test
        // goes on.
        const auto status = run_tool({find_on_path("xrandr"), "--output", output, "--mode",
                                      std::to_string(width) + "x" + std::to_string(height)},
                                     x->environment());
        ASSERT_TRUE(status && status->exited() && status->code() == 0) << "xrandr refused";
    }

    std::string output;
    std::unique_ptr<WindowManager> window_manager;

  private:
    // Looked up when the fixture is constructed, so both missing_tools and SetUp can use it.
    std::string openbox_ = find_on_path("openbox");
};

TEST_P(DisplayChange, FullScreenIsFittedToTheNewSize) {
    TestpatRun testpat(*x, scratch("stderr.txt"));
    const Geometry desktop{0, 0, 1024, 768};
    ASSERT_TRUE(testpat.wait_for_geometry(desktop)) << testpat.stderr_text();
    ASSERT_EQ(testpat.await_menu(0, desktop), "");

    // Two steps down and then back to 1024x768, so that growing is tried as well as shrinking. The
    // expectations do not stop the loop at a size that fails.
    for (const Geometry now : {Geometry{0, 0, 800, 600}, Geometry{0, 0, 640, 480}, desktop}) {
        SCOPED_TRACE(std::to_string(now.width) + "x" + std::to_string(now.height));
        set_mode(now.width, now.height);
        EXPECT_TRUE(testpat.wait_for_geometry(now)) << "not fitted to the display";
        EXPECT_EQ(testpat.await_menu(0, now), "");
    }
    x->type({"Escape"});
    EXPECT_TRUE(ends_as(testpat.process(), Ending::exit(0), "Esc"));
}

// Bool() yields false and true, and the lambda turns them into readable test name endings instead
// of indices.
INSTANTIATE_TEST_SUITE_P(Displays, DisplayChange, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& managed) {
                             return managed.param ? "UnderAWindowManager" : "WithoutOne";
                         });

}  // namespace
}  // namespace testpat::e2e
