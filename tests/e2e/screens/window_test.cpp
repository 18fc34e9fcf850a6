// Full screen and a window, for both deliverables: full screen covers the
// display, the picture in the palette's colours with no pixel a blend of
// two; Alt+Enter gives a window, which keeps the picture right when the
// user resizes it, and gives full screen back; the host's key never reaches
// the program.
#include <csignal>
#include <set>

#include "testbed_names.h"
#include "testpat_on_xvfb.h"

namespace testpat::e2e {
namespace {

using FullScreenAndWindow = TestpatOnXvfb;

TEST_P(FullScreenAndWindow, FullScreenCoversTheDisplayAndAltEnterTogglesAWindow) {
    const Geometry whole_screen{0, 0, kScreenWidth, kScreenHeight};
    std::unique_ptr<Process> testpat;
    ASSERT_EQ(start_at_the_menu(testpat), "");
    const auto window = x->window_of(testpat->pid());
    ASSERT_TRUE(window);
    EXPECT_EQ(x->geometry(*window), whole_screen);
    // The menu's three colours and nothing in between.
    EXPECT_EQ(std::set<uint32_t>(screen.pixels.begin(), screen.pixels.end()),
              (std::set<uint32_t>{kBlack, kGreen, kLightGrey}));

    // A window no smaller than the picture: on this screen as large as it,
    // but with the pointer over it.
    x->type({"alt+Return"});
    const auto windowed = [&] {
        return !x->pointer_invisible() && x->geometry(*window) == whole_screen;
    };
    EXPECT_TRUE(eventually(windowed, kShowDeadline)) << "width " << x->geometry(*window).width;

    // A window resized by the user shows the largest 4:3 area that fits,
    // centred: 500x300 holds 400x300, 50 pixels in.
    x->xdotool({"windowsize", std::to_string(*window), "500", "300"});
    Geometry resized;
    ASSERT_TRUE(eventually(
        [&] {
            resized = x->geometry(*window);
            return resized.width == 500 && resized.height == 300;
        },
        kShowDeadline))
        << "the window is " << resized.width << "x" << resized.height;
    EXPECT_EQ(await(menu(0, true, {resized.x + 50, resized.y, 400, 300})), "")
        << "the picture was not placed anew in the resized window";

    x->type({"alt+Return"});
    EXPECT_TRUE(eventually([&] { return x->geometry(*window) == whole_screen; }, kShowDeadline))
        << "not full screen again";
    EXPECT_EQ(await(menu(0)), "") << "the host's key reached the menu";
    EXPECT_TRUE(testpat->running());
    expect_esc_ends_the_run(*testpat);
}

// With no window manager nobody hands out the keyboard focus. Two testpats
// full screen: the one started last takes it when its window is mapped;
// when it ends, the other takes it as its window is exposed again, and the
// keys reach it.
TEST_P(FullScreenAndWindow, WithoutAWindowManagerTheWindowShownTakesTheKeys) {
    std::unique_ptr<Process> first;
    ASSERT_EQ(start_at_the_menu(first), "");
    std::unique_ptr<Process> second = start();
    ASSERT_TRUE(x->wait_for_window_of(second->pid()));
    x->type({"Down"});
    EXPECT_EQ(await(menu(1)), "") << "the window shown last did not take the keys";
    second->send(SIGTERM);
    ASSERT_TRUE(ends_as(*second, Ending::signal(SIGTERM), "SIGTERM"));
    EXPECT_EQ(await(menu(0)), "");
    x->type({"Down", "Down"});
    EXPECT_EQ(await(menu(2)), "") << "the window exposed again did not take the keys";
    expect_esc_ends_the_run(*first);
}

INSTANTIATE_TEST_SUITE_P(Deliverables, FullScreenAndWindow, ::testing::ValuesIn(deliverables()),
                         deliverable_name);

}  // namespace
}  // namespace testpat::e2e
