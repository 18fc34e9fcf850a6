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

// The icon's pixels in `png`, as _NET_WM_ICON has them (0xAARRGGBB), read
// by ImageMagick into the raw file `raw`; empty when it cannot.
std::vector<uint32_t> icon_pixels(const std::string& convert, const std::string& png,
                                  const std::string& raw) {
    const auto converted = run_tool({convert, png, "-depth", "8", "rgba:" + raw}, {});
    if (!converted || !converted->exited() || converted->code() != 0) return {};
    const std::string rgba = read_file(raw);
    std::vector<uint32_t> pixels;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const auto byte = [&](size_t at) { return static_cast<uint32_t>(uint8_t(rgba[i + at])); };
        pixels.push_back(byte(3) << 24 | byte(0) << 16 | byte(1) << 8 | byte(2));
    }
    return pixels;
}

// The window carries the program's own icon, at the sizes a window manager
// shows, pixel for pixel as the icon's files have it, full screen and in a
// window.
TEST_P(FullScreenAndWindow, TheWindowCarriesTheProgramsIcon) {
    const std::string convert = find_on_path("convert");
    if (convert.empty()) GTEST_SKIP() << "ImageMagick's convert not installed";
    std::unique_ptr<Process> testpat;
    ASSERT_EQ(start_at_the_menu(testpat), "");
    const auto window = x->window_of(testpat->pid());
    ASSERT_TRUE(window);
    const auto expect_icon = [&] {
        const std::vector<uint32_t> icon = x->cardinals_of(*window, "_NET_WM_ICON");
        size_t at = 0;
        for (const int size : {16, 32, 48, 64}) {
            SCOPED_TRACE(std::to_string(size) + "x" + std::to_string(size));
            ASSERT_LE(at + 2, icon.size()) << "the icon ends before this size";
            EXPECT_EQ(icon[at], static_cast<uint32_t>(size));
            EXPECT_EQ(icon[at + 1], static_cast<uint32_t>(size));
            at += 2;
            const std::string name = std::to_string(size) + "x" + std::to_string(size);
            const std::vector<uint32_t> expected = icon_pixels(
                convert, TESTPAT_ICONS "/" + name + "/apps/testpat.png", scratch(name + ".rgba"));
            ASSERT_EQ(expected.size(), static_cast<size_t>(size * size)) << "cannot read the PNG";
            ASSERT_LE(at + expected.size(), icon.size());
            const std::vector<uint32_t> got(icon.begin() + at, icon.begin() + at + expected.size());
            // What a fully transparent pixel's colour is matters to nobody.
            const auto seen = [](uint32_t argb) { return argb >> 24 == 0 ? 0 : argb; };
            size_t first_difference = expected.size();
            for (size_t i = 0; i < expected.size() && first_difference == expected.size(); ++i)
                if (seen(got[i]) != seen(expected[i])) first_difference = i;
            EXPECT_EQ(first_difference, expected.size())
                << "pixel (" << first_difference % size << ", " << first_difference / size
                << ") differs";
            at += expected.size();
        }
        EXPECT_EQ(at, icon.size()) << "more than the four sizes";
    };
    expect_icon();
    x->type({"alt+Return"});
    EXPECT_TRUE(eventually([&] { return !x->pointer_invisible(); }, kShowDeadline)) << "no window";
    expect_icon();
    expect_esc_ends_the_run(*testpat);
}

INSTANTIATE_TEST_SUITE_P(Deliverables, FullScreenAndWindow, ::testing::ValuesIn(deliverables()),
                         deliverable_name);

}  // namespace
}  // namespace testpat::e2e
