// Which display holds a window, and what the desktop's panels leave of a
// monitor made of outputs or of part of one.
#include "host/sdl/display_areas.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using platform::host::sdl::display_holding;
using platform::host::sdl::DisplayArea;
using platform::host::sdl::monitor_over;

std::string text(const SDL_Rect& r) {
    return std::to_string(r.w) + "x" + std::to_string(r.h) + "+" + std::to_string(r.x) + "+" +
           std::to_string(r.y);
}

// Two 1920x1080 monitors side by side, and a third below the first.
const std::vector<DisplayArea> kThree = {
    {{0, 0, 1920, 1080}, {0, 0, 1920, 1080}},
    {{1920, 0, 1920, 1080}, {1920, 0, 1920, 1080}},
    {{0, 1080, 1920, 1080}, {0, 1080, 1920, 1080}},
};

TEST(DisplayAreas, AWindowIsOnTheDisplayItsCentreIsOn) {
    const struct {
        SDL_Rect window;
        int display;
    } cases[] = {
        {{0, 0, 1920, 1080}, 0},      // covering the first
        {{1920, 0, 1920, 1080}, 1},   // covering the second
        {{0, 1080, 1920, 1080}, 2},   // the third, below
        {{1000, 100, 1000, 500}, 0},  // across the seam, most on the first
        {{1800, 100, 400, 300}, 1},   // across the seam, its centre on the second
        {{-500, -400, 700, 500}, 0},  // hanging off the top left
        {{3700, 500, 400, 300}, 1},   // its centre beyond all, most on the second
        {{5000, 5000, 100, 100}, 0},  // on none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(text(c.window));
        EXPECT_EQ(display_holding(kThree, c.window), c.display);
    }
}

// A panel of 30 pixels along the top of the desktop.
TEST(DisplayAreas, AMonitorKeepsWhatThePanelsLeaveOfTheOutputsUnderIt) {
    const std::vector<DisplayArea> tiles = {
        {{0, 0, 960, 1080}, {0, 30, 960, 1050}},
        {{960, 0, 960, 1080}, {960, 30, 960, 1050}},
    };
    const std::vector<DisplayArea> one_wide = {{{0, 0, 3840, 1080}, {0, 30, 3840, 1050}}};
    const struct {
        const char* what;
        SDL_Rect monitor;
        const std::vector<DisplayArea>& outputs;
        SDL_Rect usable;
    } cases[] = {
        {"both tiles", {0, 0, 1920, 1080}, tiles, {0, 30, 1920, 1050}},
        {"the left half of one output", {0, 0, 1920, 1080}, one_wide, {0, 30, 1920, 1050}},
        {"the right half of one output", {1920, 0, 1920, 1080}, one_wide, {1920, 30, 1920, 1050}},
        {"beyond every output", {4000, 0, 800, 600}, one_wide, {4000, 0, 800, 600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DisplayArea area = monitor_over(c.monitor, c.outputs);
        EXPECT_TRUE(SDL_RectEquals(&area.bounds, &c.monitor)) << text(area.bounds);
        EXPECT_TRUE(SDL_RectEquals(&area.usable, &c.usable)) << text(area.usable);
    }
}

}  // namespace
