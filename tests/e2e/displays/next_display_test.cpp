// Alt+Shift+Enter moves the picture to the next display and round to the
// first, in full screen and in a window, and leaves the program as it was:
// the same menu entry highlighted, the same pattern in the same colours.
// The real testpat on two monitors side by side, with no window manager.
#include <set>

#include "screens.h"
#include "two_displays.h"

namespace testpat::e2e {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t kBlue = kPalette[1];
constexpr uint32_t kCyan = kPalette[3];
constexpr uint32_t kRed = kPalette[4];
constexpr uint32_t kWhite = kPalette[15];

class NextDisplay : public OnTwoDisplays {
  protected:
    void SetUp() override {
        OnTwoDisplays::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        testpat = std::make_unique<TestpatRun>(*x, scratch("stderr.txt"));
        ASSERT_EQ(testpat->await_menu(0, left()), "") << testpat->stderr_text();
    }

    void end_with_status_zero() {
        x->type({"Escape"});
        EXPECT_TRUE(ends_as(testpat->process(), Ending::exit(0), "Esc"));
        EXPECT_EQ(testpat->stderr_text(), "");
    }

    std::unique_ptr<TestpatRun> testpat;
};

TEST_F(NextDisplay, FullScreenGoesRoundTheDisplaysWithTheMenuAsItWas) {
    EXPECT_EQ(x->geometry(testpat->window()), left());
    x->type({"Down"});
    ASSERT_EQ(testpat->await_menu(1, left()), "");

    x->type({"alt+shift+Return"});
    EXPECT_TRUE(testpat->wait_for_geometry(right())) << "not full screen on the second display";
    EXPECT_EQ(testpat->await_menu(1, right()), "");
    EXPECT_TRUE(x->pointer_invisible());
    // Drawn with the display's own GL renderer: still not a blended pixel.
    EXPECT_EQ(colours_of(testpat->last), (std::set<uint32_t>{kBlack, kGreen, kLightGrey}));

    x->type({"alt+shift+Return"});
    EXPECT_TRUE(testpat->wait_for_geometry(left())) << "not back on the first display";
    EXPECT_EQ(testpat->await_menu(1, left()), "");
    // Keys still reach the program, as they did.
    x->type({"Up"});
    EXPECT_EQ(testpat->await_menu(0, left()), "");
    end_with_status_zero();
}

// The crosshatch in colours of the user's choice (cyan lines on blue) is
// the same picture, pixel for pixel, on either display; the colour keys
// go on from where they were.
TEST_F(NextDisplay, APatternKeepsItsColoursOnEveryDisplay) {
    // Entry 5, the crosshatch; Up steps the lines to cyan, PgUp the
    // background to blue.
    x->type({"Down", "Down", "Down", "Down", "Down", "Return", "Up", "Prior"});
    const auto crosshatch_on = [&](Geometry display, uint32_t lines) {
        const Geometry area = picture_area(display);
        return [=](const Screenshot& s) {
            const auto colours = colours_in(s, area);
            return colours.size() == 3 && colours.contains(kBlue) && colours.contains(lines) &&
                   colours.contains(kWhite) && colours.at(kBlue) > colours.at(lines) &&
                   black_around(s, display);
        };
    };
    ASSERT_TRUE(testpat->wait_for_screen(crosshatch_on(left(), kCyan)));
    const Screenshot first = testpat->last;

    // The picture on `display` once it has settled there, against the first.
    const auto difference_on = [&](Geometry display) {
        const Geometry area = picture_area(display);
        testpat->wait_for_screen([&](const Screenshot& s) {
            return crosshatch_on(display, kCyan)(s) &&
                   same_picture(first, picture_area(left()), s, area, 640, 480);
        });
        return picture_difference(first, picture_area(left()), testpat->last, area, 640, 480);
    };
    x->type({"alt+shift+Return"});
    EXPECT_EQ(difference_on(right()), "");
    x->type({"alt+shift+Return"});
    EXPECT_EQ(difference_on(left()), "");

    x->type({"Up"});
    EXPECT_TRUE(testpat->wait_for_screen(crosshatch_on(left(), kRed)));
    x->type({"Escape"});
    end_with_status_zero();
}

// A window moves to the middle of the next display, keeping the size the
// user gave it where that fits, and taking the size a window gets there
// where it does not; Alt+Enter there gives full screen on that display.
TEST_F(NextDisplay, AWindowMovesToTheMiddleOfTheNextDisplay) {
    const auto centred_on = [](Geometry display, int width, int height) {
        return Geometry{display.x + (display.width - width) / 2,
                        display.y + (display.height - height) / 2, width, height};
    };
    // Nine tenths of the desktop, 4:3.
    x->type({"alt+Return"});
    const Geometry window = centred_on(left(), 921, 690);
    EXPECT_TRUE(testpat->wait_for_geometry(window)) << "no window in the middle of the display";
    EXPECT_EQ(testpat->await_menu(0, window), "");

    const Geometry enlarged{window.x, window.y, 900, 680};
    x->xdotool({"windowsize", std::to_string(testpat->window()), "900", "680"});
    EXPECT_TRUE(testpat->wait_for_geometry(enlarged));
    EXPECT_EQ(testpat->await_menu(0, enlarged), "");

    // Too large for the 800x600 display.
    x->type({"alt+shift+Return"});
    const Geometry moved = centred_on(right(), 720, 540);
    EXPECT_TRUE(testpat->wait_for_geometry(moved))
        << "the window did not move to the middle of the second display, at its size there";
    EXPECT_EQ(testpat->await_menu(0, moved), "");

    x->type({"alt+Return"});
    EXPECT_TRUE(testpat->wait_for_geometry(right())) << "not full screen on the second display";
    EXPECT_EQ(testpat->await_menu(0, right()), "");
    end_with_status_zero();
}

// One X display run as two X screens: SDL counts two displays, but no
// window can move from one to the other. The host key then leaves the
// picture where it is, whole, in full screen and in a window.
class SeparateScreens : public OnXvfb {
  protected:
    std::unique_ptr<XServer> start_server() override {
        return XServer::separate_screens(tools, {{640, 480}, {800, 600}}, scratch_dir());
    }
};

TEST_F(SeparateScreens, TheHostKeyLeavesThePictureWhereItIs) {
    TestpatRun testpat(*x, scratch("stderr.txt"));
    const Geometry screen = x->screen();
    ASSERT_EQ(testpat.await_menu(0, screen), "") << testpat.stderr_text();
    // What the program shows after a key typed after the host key comes
    // after whatever the host key did.
    x->type({"alt+shift+Return", "Down"});
    EXPECT_EQ(testpat.await_menu(1, screen), "");
    EXPECT_EQ(x->geometry(testpat.window()), screen);

    // Nine tenths of the screen would be smaller than the picture: the
    // window is 640x480, as large as the screen.
    const Geometry window{0, 0, 640, 480};
    x->type({"alt+Return"});
    EXPECT_TRUE(testpat.wait_for_geometry(window));
    x->type({"alt+shift+Return", "Up"});
    EXPECT_EQ(testpat.await_menu(0, window), "");
    EXPECT_EQ(x->geometry(testpat.window()), window);

    x->type({"Escape"});
    EXPECT_TRUE(ends_as(testpat.process(), Ending::exit(0), "Esc at the menu"));
}

}  // namespace
}  // namespace testpat::e2e
