// Both deliverables on sway's headless backend at 1024x768, as a user on a
// Wayland desktop meets them: full screen through the compositor, the menu
// and the crosshatch where the placement rule puts them with black around,
// checked against the same documented pictures as on the X test screen,
// the keys, and the window closed as the power switch.
#include <csignal>
#include <utility>

#include "on_sway.h"
#include "screens.h"
#include "testbed_names.h"
#include "two_displays.h"

namespace testpat::e2e {
namespace {

using ScreensOnSway = TestpatOnSway;

TEST_P(ScreensOnSway, MenuAndCrosshatchFillThePictureArea) {
    std::unique_ptr<Process> testpat;
    ASSERT_EQ(start_at_the_menu(testpat), "");
    sway->type({"Down", "Down", "Down", "Down", "Down", "Return"});
    ASSERT_EQ(await(crosshatch(2, 0)), "");
    sway->type({"Escape"});
    ASSERT_EQ(await(menu(5)), "");
    sway->type({"Escape"});
    EXPECT_TRUE(ends_as(*testpat, Ending::exit(0), "Esc at the menu"));
    EXPECT_EQ(stderr_text(), "");
}

// The highlight wraps from the first entry to the last and back; F1 shows
// the help page, any key leaves it, and the selection is kept.
TEST_P(ScreensOnSway, UpDownEnterEscAndF1) {
    std::unique_ptr<Process> testpat;
    ASSERT_EQ(start_at_the_menu(testpat), "");
    sway->type({"Up"});
    ASSERT_EQ(await(menu(7)), "");
    sway->type({"Down"});
    ASSERT_EQ(await(menu(0)), "");
    sway->type({"F1"});
    ASSERT_EQ(await(help_page()), "");
    sway->type({"Return"});
    ASSERT_EQ(await(menu(0)), "");
    sway->type({"Down", "Down", "F1"});
    ASSERT_EQ(await(help_page()), "");
    sway->type({"space"});
    ASSERT_EQ(await(menu(2)), "");
    sway->type({"Escape"});
    EXPECT_TRUE(ends_as(*testpat, Ending::exit(0), "Esc at the menu"));
    EXPECT_EQ(stderr_text(), "");
}

// Where the pointer goes in picture area `area`: the middle of text row
// 17, which the menu leaves blank.
std::pair<int, int> over_a_blank_row(Geometry area) {
    const int y = (16 * 16 + 8) * kScreenHeight / kTextMode.height;
    return {area.x + area.width / 2, area.y + y * area.height / kScreenHeight};
}

// Whether anything but black shows just right of and below (x, y), where
// a pointer's image goes.
bool pointer_drawn_at(const Screenshot& shot, int x, int y) {
    return !all_of_colour(shot, {x, y, 24, 24}, kBlack);
}

// Full screen is the compositor's full-screen state; Alt+Enter makes a
// window of it (sway tiles it, with its title bar) with the picture in the
// window, and back. The pointer over a blank row of the menu shows
// nothing in full screen, and shows over the window.
TEST_P(ScreensOnSway, FullScreenThroughTheCompositorAndAltEnterToAWindowAndBack) {
    std::unique_ptr<Process> testpat;
    ASSERT_EQ(start_at_the_menu(testpat), "");
    const Geometry output = sway->outputs().front();
    std::optional<SwayWindow> window = sway_window_of(*sway, testpat->pid());
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->full_screen);
    EXPECT_EQ(window->content, output);
    const auto [x, y] = over_a_blank_row(picture_area_on(0));
    sway->input().move_pointer(x, y, output.width, output.height);
    EXPECT_EQ(await(menu(0)), "") << "with the pointer over the picture";
    EXPECT_FALSE(pointer_drawn_at(screen, x, y));

    // Out of the way (on the title bar) while the window's picture is
    // checked, then over the picture again.
    sway->input().move_pointer(4, 4, output.width, output.height);
    sway->type({"alt+Return"});
    EXPECT_EQ(await_in_window(menu(0), testpat->pid()), "");
    // The compositor may lay the window out a moment after its picture.
    eventually(
        [&] {
            window = sway_window_of(*sway, testpat->pid());
            return window && !window->full_screen && window->content.height < output.height;
        },
        kShowDeadline);
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->full_screen);
    EXPECT_LT(window->content.height, output.height) << "no title bar";
    const auto [wx, wy] = over_a_blank_row(picture_area(window->content));
    ASSERT_FALSE(pointer_drawn_at(screen, wx, wy));
    sway->input().move_pointer(wx, wy, output.width, output.height);
    EXPECT_TRUE(
        eventually([&] { return pointer_drawn_at(sway->screenshot(0), wx, wy); }, kShowDeadline))
        << "no pointer over the window";

    sway->type({"alt+Return"});
    EXPECT_EQ(await(menu(0)), "");
    window = sway_window_of(*sway, testpat->pid());
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->full_screen);
    sway->type({"Escape"});
    EXPECT_TRUE(ends_as(*testpat, Ending::exit(0), "Esc at the menu"));
}

// What the compositor sends when the user closes the window (sway's kill,
// a title bar's close button): the power switch, also inside a pattern.
TEST_P(ScreensOnSway, ClosingTheWindowEndsTheRunWithStatusZero) {
    for (const bool in_a_pattern : {false, true}) {
        SCOPED_TRACE(in_a_pattern ? "in the crosshatch" : "at the menu");
        std::unique_ptr<Process> testpat;
        ASSERT_EQ(start_at_the_menu(testpat), "");
        if (in_a_pattern) {
            sway->type({"Down", "Down", "Down", "Down", "Down", "Return"});
            ASSERT_EQ(await(crosshatch(2, 0)), "");
        }
        sway->command("[pid=" + std::to_string(testpat->pid()) + "] kill");
        EXPECT_TRUE(ends_as(*testpat, Ending::exit(0), "the window was closed"));
    }
}

// Typed as a script types them, all at once once the menu shows: into the
// crosshatch and out, and out of the program, every time.
TEST_P(ScreensOnSway, TheScriptedRunEndsCleanlyEveryTime) {
    constexpr int kRuns = 30;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        std::unique_ptr<Process> testpat;
        ASSERT_EQ(start_at_the_menu(testpat), "");
        sway->type({"Down", "Down", "Down", "Down", "Down", "Return", "Escape", "Escape"});
        EXPECT_TRUE(ends_as(*testpat, Ending::exit(0), "Down x5, Enter, Esc, Esc"));
        if (HasFailure()) break;
    }
}

// A Wayland desktop runs an X server beside itself and sets DISPLAY too:
// testpat is a client of the compositor itself (sway names the shell its
// window came through), and nothing shows on the X display. Named with
// the option, before SDL_VIDEODRIVER, the X display shows it, and the
// compositor nothing.
TEST_P(ScreensOnSway, BesideAnXDisplayTheCompositorShowsItAndTheOptionChooses) {
    const XTools x_tools;
    if (const std::string missing = x_tools.missing(); !missing.empty())
        GTEST_SKIP() << "X tests cannot run here: " << missing;
    XServer x(x_tools, 640, 480, scratch_dir());
    {
        std::unique_ptr<Process> testpat;
        ASSERT_EQ(start_at_the_menu(testpat, {"DISPLAY=" + x.display()}), "");
        const std::string node = json_object_with_pid(sway->query("get_tree"), testpat->pid());
        EXPECT_NE(node.find("\"shell\": \"xdg_shell\""), std::string::npos) << node;
        EXPECT_TRUE(all_of_colour(x.screenshot(), x.screen(), kBlack)) << "a window on X";
        sway->type({"Escape"});
        EXPECT_TRUE(ends_as(*testpat, Ending::exit(0), "Esc at the menu"));
    }
    Process on_x({{GetParam(), "--video-driver", "x11"},
                  {"DISPLAY=" + x.display(), "SDL_VIDEODRIVER=wayland",
                   "ASAN_OPTIONS=detect_leaks=0", "WAYLAND_DISPLAY=" + sway->socket_name(),
                   "XDG_RUNTIME_DIR=" + sway->home().runtime_dir()},
                  "/dev/null",
                  scratch("x-stderr.txt")});
    EXPECT_TRUE(eventually(
        [&] { return shows_menu_of(x.screenshot(), 0, picture_area(x.screen())); }, kStartDeadline))
        << read_file(scratch("x-stderr.txt"));
    EXPECT_EQ(json_object_with_pid(sway->query("get_tree"), on_x.pid()), "") << "on Wayland too";
    x.type({"Escape"});
    EXPECT_TRUE(ends_as(on_x, Ending::exit(0), "Esc at the menu on X"));
}

INSTANTIATE_TEST_SUITE_P(Deliverables, ScreensOnSway, ::testing::ValuesIn(deliverables()),
                         deliverable_name);

}  // namespace
}  // namespace testpat::e2e
