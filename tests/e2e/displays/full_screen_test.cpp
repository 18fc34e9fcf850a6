// Full screen on X without a window manager, at several screen sizes: the
// window covers the whole screen, the pointer is hidden, every mode fills
// the largest 4:3 area with black around it, and no pixel is ever a blend
// of two colours where the picture is enlarged; and no buffer of the
// screen's size is the process's own.
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>

#include "screens.h"
#include "two_displays.h"

namespace testpat::e2e {
namespace {

using namespace std::chrono_literals;

struct ScreenSize {
    int width;
    int height;
    friend void PrintTo(const ScreenSize& size, std::ostream* out) {
        *out << size.width << "x" << size.height;
    }
};

class FullScreenOfEachSize : public OnXvfb, public ::testing::WithParamInterface<ScreenSize> {
  protected:
    std::unique_ptr<XServer> start_server() override {
        return std::make_unique<XServer>(tools, GetParam().width, GetParam().height, scratch_dir());
    }
};

bool only_palette_colours(const Screenshot& shot) {
    for (const uint32_t colour : colours_of(shot))
        if (!palette_colours().contains(colour)) return false;
    return true;
}

// The white frame of colour bar chart #2 lies on the edges of the area
// where the bars leave it uncovered: the bottom, and the sides below the
// labels.
bool frame_on_edges_of(const Screenshot& shot, Geometry area) {
    constexpr uint32_t kWhite = kPalette[15];
    const int low = area.y + area.height * 9 / 10;
    return shot.at(area.x, low) == kWhite && shot.at(area.x + area.width - 1, low) == kWhite &&
           shot.at(area.x + area.width / 2, area.y + area.height - 1) == kWhite;
}

TEST_P(FullScreenOfEachSize, EveryModeFillsTheFourByThreeAreaCrisply) {
    const Geometry screen = x->screen();
    const Geometry area = picture_area(screen);
    TestpatRun testpat(*x, scratch("stderr.txt"));
    const Picture menu_there = menu(0, true, area);
    ASSERT_TRUE(testpat.wait_for_screen([&](const Screenshot& s) {
        return mismatch(s, menu_there).empty();
    })) << report_mismatch(testpat.last, menu_there)
        << "; " << testpat.stderr_text();
    EXPECT_EQ(x->geometry(testpat.window()), screen);
    EXPECT_TRUE(x->pointer_invisible());
    EXPECT_TRUE(black_around(testpat.last, area));
    // The text mode's 720x400, with its grey header, green entries, black.
    EXPECT_EQ(colours_of(testpat.last), (std::set<uint32_t>{kBlack, kGreen, kLightGrey}));

    // The first Lissajous figure, 640x350, animated: green on black.
    x->type({"Down", "Return"});
    EXPECT_TRUE(testpat.wait_for_screen([&](const Screenshot& s) {
        return colours_of(s) == std::set<uint32_t>{kBlack, kGreen} && black_around(s, area);
    })) << "colours: "
        << colours_of(testpat.last).size();

    // Colour bar chart #2, 640x480: fifteen colours in a white frame.
    x->type({"Escape", "Down", "Down", "Down", "Return"});
    EXPECT_TRUE(testpat.wait_for_screen([&](const Screenshot& s) {
        return frame_on_edges_of(s, area) && colours_of(s).size() >= 15;
    }));
    EXPECT_TRUE(only_palette_colours(testpat.last));
    EXPECT_TRUE(black_around(testpat.last, area));

    x->type({"Escape", "Escape"});
    EXPECT_TRUE(ends_as(testpat.process(), Ending::exit(0), "Esc Esc"));
}

INSTANTIATE_TEST_SUITE_P(Screens, FullScreenOfEachSize,
                         ::testing::Values(ScreenSize{800, 600}, ScreenSize{1024, 768},
                                           ScreenSize{1280, 1024}, ScreenSize{600, 400}),
                         [](const ::testing::TestParamInfo<ScreenSize>& size) {
                             return std::to_string(size.param.width) + "x" +
                                    std::to_string(size.param.height);
                         });

// The part of a process's memory only it has written (the X server's
// shared image of the window is not), in MiB.
double private_dirty_mib(pid_t pid) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    for (std::string field; rollup >> field;) {
        double kib = 0;
        if (field == "Private_Dirty:" && rollup >> kib) return kib / 1024;
    }
    return -1;
}

// The picture lives in the window's own pixels, which the X server shares:
// a screen of 3840x2160 costs the process no buffer of that size (31.6 MiB
// each) beside the 640x480 one's. The same build on both screens in one
// run, so that what the build adds (sanitizers) falls on both alike.
class PictureMemory : public OnXvfb {};

TEST_F(PictureMemory, NoBufferOfTheScreensSizeIsTheProcesssOwn) {
    const std::string large_files = scratch("large");
    std::filesystem::create_directories(large_files);
    XServer large(tools, 3840, 2160, large_files);
    double at_the_menu[2] = {0, 0};
    XServer* servers[2] = {x.get(), &large};
    for (int i = 0; i < 2; ++i) {
        XServer& server = *servers[i];
        SCOPED_TRACE(std::to_string(server.screen().width) + " pixels wide");
        TestpatRun testpat(server, scratch("stderr.txt"));
        ASSERT_EQ(testpat.await_menu(0, server.screen(), 30s), "") << testpat.stderr_text();
        at_the_menu[i] = private_dirty_mib(testpat.process().pid());
        ASSERT_GT(at_the_menu[i], 0);
        server.type({"Escape"});
        ASSERT_TRUE(ends_as(testpat.process(), Ending::exit(0), "Esc"));
    }
    EXPECT_LT(at_the_menu[1] - at_the_menu[0], 8.0)
        << at_the_menu[0] << " MiB at 640x480, " << at_the_menu[1] << " MiB at 3840x2160";
}

}  // namespace
}  // namespace testpat::e2e
