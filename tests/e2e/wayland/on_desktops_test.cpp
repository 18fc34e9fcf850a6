// testpat on the Wayland desktops people run, each headless: sway, kwin and
// gnome-shell. On each: the screen walk full screen through the keys, a
// window and back with Alt+Enter, nothing on standard error; two outputs,
// started on the second and moved with the next-display key; an output's
// scale changed to 2 while the picture is up, which stays exact at the
// output's own pixels; and the compositor killed while a pattern animates,
// which is a lost display: status 1 and one line.
#include <algorithm>

#include "on_desktop.h"
#include "on_sway.h"
#include "screens.h"

namespace testpat::e2e {
namespace {

using OnEachDesktop = TestpatOnDesktop;

TEST_P(OnEachDesktop, TheScreenWalkFullScreenAndAltEnterWithNothingOnStandardError) {
    start_desktop({{1024, 768, 60}});
    for (const std::string& binary : deliverables()) {
        SCOPED_TRACE(binary);
        const auto testpat = start({.binary = binary});
        ASSERT_EQ(await(menu(0)), "") << stderr_text();
        const struct {
            std::vector<std::string> keys;
            Picture shows;
        } walk[] = {
            {{"Up"}, menu(7)},
            {{"Down"}, menu(0)},
            {{"F1"}, help_page()},
            {{"Return"}, menu(0)},
            {keys_to_open(5), crosshatch(2, 0)},
            {{"Up", "Prior"}, crosshatch(3, 1)},
            {{"Escape"}, menu(5)},
        };
        for (const auto& step : walk) {
            SCOPED_TRACE(step.keys.back());
            desktop->type(step.keys);
            ASSERT_EQ(await(step.shows), "");
        }
        // In a window the picture leaves the full-screen place; back in
        // full screen it is there again, exact.
        desktop->type({"alt+Return"});
        EXPECT_TRUE(eventually([&] { return await(menu(5), 0ms) != ""; }, kShowDeadline))
            << "still full screen after Alt+Enter";
        desktop->type({"alt+Return"});
        EXPECT_EQ(await(menu(5)), "") << "not full screen again";
        desktop->type({"Escape"});
        expect_exit(*testpat, 0, "Esc at the menu");
        EXPECT_EQ(stderr_text(), "");
    }
}

// Started on the second output the picture is there; a compositor that
// does not give a full-screen window on another output the focus is asked
// for it (sway only marks it urgent, unless its configuration says
// otherwise). The next-display key moves it between them.
TEST_P(OnEachDesktop, TwoOutputsStartedOnTheSecondAndTheNextDisplayKey) {
    start_desktop({{1024, 768, 60}, {1024, 768, 60}});
    const auto testpat = start({.arguments = {"--display", "2"}});
    ASSERT_EQ(await(menu(0), kStartDeadline, 1), "") << stderr_text();
    if (auto* sway = dynamic_cast<SwayHeadless*>(desktop.get())) {
        EXPECT_TRUE(eventually(
            [&] {
                const std::string node =
                    json_object_with_pid(sway->query("get_tree"), testpat->pid());
                const bool urgent = node.find("\"urgent\": true") != std::string::npos;
                const bool focused = node.find("\"focused\": true") != std::string::npos;
                return urgent || focused;
            },
            kShowDeadline))
            << "the window neither has the focus nor asked for it";
        // As a person would: the window is given the focus.
        sway->command("[pid=" + std::to_string(testpat->pid()) + "] focus");
    }
    desktop->type({"Down"});
    ASSERT_EQ(await(menu(1), kShowDeadline, 1), "") << "the keys do not reach the second output";
    desktop->type({"alt+shift+Return"});
    ASSERT_EQ(await(menu(1), kShowDeadline, 0), "") << "not on the first output";
    desktop->type({"Down", "alt+shift+Return"});
    ASSERT_EQ(await(menu(2), kShowDeadline, 1), "") << "not back on the second output";
    desktop->type({"Escape"});
    expect_exit(*testpat, 0, "Esc at the menu");
    EXPECT_EQ(stderr_text(), "");
}

// The widest run of pixels other than `background` along row `y` of `area`.
int widest_run(const Screenshot& shot, int y, const Geometry& area, uint32_t background) {
    int widest = 0;
    int run = 0;
    for (int x = area.x; x < area.x + area.width; ++x) {
        run = shot.at(x, y) == background ? 0 : run + 1;
        widest = std::max(widest, run);
    }
    return widest;
}

// At scale 2 the compositor would enlarge a picture drawn at the logical
// size: testpat draws at the output's own pixels, so every line and dot is
// where the placement rule puts it on the output, and a dot of the 640x480
// mode is as wide as the rule makes it there (2 or 3 pixels on 1920x1080),
// never the 2 or 4 of a picture laid out on 960x540 and doubled.
TEST_P(OnEachDesktop, AnOutputScaledToTwoKeepsThePictureExact) {
    // GNOME offers scale 2 only where half the output is still 800x480.
    start_desktop({{1920, 1080, 60}});
    const auto testpat = start();
    ASSERT_EQ(await(menu(0)), "") << stderr_text();
    desktop->set_scale(0, 2);
    EXPECT_EQ(await(menu(0)), "") << "at scale 2";
    desktop->type(keys_to_open(5));
    EXPECT_EQ(await(crosshatch(2, 0)), "") << "at scale 2";
    desktop->type({"Escape"});
    ASSERT_EQ(await(menu(5)), "");
    desktop->type(keys_to_open(6, 5));
    EXPECT_EQ(await(dot_grid(15, 0)), "") << "at scale 2";
    const Geometry area = picture_area_on(0);
    // Through the second row of dots (source row 39), inside the frame.
    const int y = area.y + (39 * area.height + area.height / 2) / 480;
    const Geometry inside{area.x + area.width / 64, y, area.width - area.width / 32, 1};
    EXPECT_LE(widest_run(screen, y, inside, kBlack), (area.width + 639) / 640)
        << "dots of a picture enlarged";
    desktop->type({"Escape", "Escape"});
    expect_exit(*testpat, 0, "Esc Esc");
    EXPECT_EQ(stderr_text(), "");
}

// What the program wrote to a redirected standard output is there, and one
// line says what happened.
TEST_P(OnEachDesktop, TheCompositorKilledIsALostDisplay) {
    start_desktop({{1024, 768, 60}});
    const auto testpat = start({.stdout_path = scratch("stdout.txt")});
    ASSERT_EQ(await(menu(0, false)), "") << stderr_text();
    desktop->type(keys_to_open(1));
    ASSERT_EQ(await(lissajous(1, 2, 0)), "");
    desktop->kill_compositor();
    expect_exit(*testpat, 1, "the compositor was killed");
    EXPECT_EQ(stderr_text(),
              "testpat: the display was lost: the connection to Wayland compositor " +
                  desktop->socket_name() + " broke\n");
    EXPECT_NE(read_file(scratch("stdout.txt")).find("Tavelinth      V1.1"), std::string::npos)
        << "the menu's lines were not flushed";
}

INSTANTIATE_TEST_SUITE_P(Desktops, OnEachDesktop, ::testing::ValuesIn(desktop_names()),
                         desktop_test_name);

}  // namespace
}  // namespace testpat::e2e
