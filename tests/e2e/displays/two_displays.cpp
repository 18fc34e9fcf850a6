#include "two_displays.h"

#include <algorithm>

#include "eventually.h"
#include "screens.h"
#include "support/palette_colours.h"
#include "support/picture_files.h"

namespace testpat::e2e {

const std::set<uint32_t>& palette_colours() {
    static const std::set<uint32_t> colours(testpat::testing::kPaletteRgb.begin(),
                                            testpat::testing::kPaletteRgb.end());
    return colours;
}

std::set<uint32_t> colours_of(const Screenshot& shot) {
    return {shot.pixels.begin(), shot.pixels.end()};
}

std::map<uint32_t, int> colours_in(const Screenshot& shot, Geometry g) {
    std::map<uint32_t, int> counts;
    for (int y = g.y; y < g.y + g.height; ++y)
        for (int x = g.x; x < g.x + g.width; ++x)
            ++counts[shot.at(x, y)];
    return counts;
}

Geometry picture_area(Geometry display) {
    int width = 0;
    int height = 0;
    for (int k = 1; 640 * k <= display.width && 480 * k <= display.height; ++k) {
        width = 640 * k;
        height = 480 * k;
    }
    if (width == 0) {
        for (int units = 1; 4 * units <= display.width && 3 * units <= display.height; ++units) {
            width = 4 * units;
            height = 3 * units;
        }
    }
    return {display.x + (display.width - width) / 2, display.y + (display.height - height) / 2,
            width, height};
}

bool all_of_colour(const Screenshot& shot, Geometry g, uint32_t colour) {
    // What lies off the screen is not on it.
    for (int y = std::max(g.y, 0); y < std::min(g.y + g.height, shot.height); ++y)
        for (int x = std::max(g.x, 0); x < std::min(g.x + g.width, shot.width); ++x)
            if (shot.at(x, y) != colour) return false;
    return true;
}

bool black_around(const Screenshot& shot, Geometry g) {
    const int right = g.x + g.width;
    const int bottom = g.y + g.height;
    return all_of_colour(shot, {0, 0, shot.width, g.y}, kBlack) &&
           all_of_colour(shot, {0, bottom, shot.width, shot.height - bottom}, kBlack) &&
           all_of_colour(shot, {0, g.y, g.x, g.height}, kBlack) &&
           all_of_colour(shot, {right, g.y, shot.width - right, g.height}, kBlack);
}

bool same_picture(const Screenshot& a, Geometry in_a, const Screenshot& b, Geometry in_b) {
    if (in_a.width != in_b.width || in_a.height != in_b.height) return false;
    for (int y = 0; y < in_a.height; ++y)
        for (int x = 0; x < in_a.width; ++x)
            if (a.at(in_a.x + x, in_a.y + y) != b.at(in_b.x + x, in_b.y + y)) return false;
    return true;
}

namespace {
std::vector<uint32_t> crop(const Screenshot& shot, Geometry g) {
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(g.width) * g.height);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            pixels.push_back(shot.at(g.x + x, g.y + y));
    return pixels;
}
}  // namespace

std::string picture_difference(const Screenshot& a, Geometry in_a, const Screenshot& b,
                               Geometry in_b) {
    const std::vector<uint32_t> first = crop(a, in_a);
    const std::vector<uint32_t> second = crop(b, in_b);
    return testpat::testing::rgb_difference({in_a.width, in_a.height, first.data()},
                                            {in_b.width, in_b.height, second.data()});
}

std::string OnTwoDisplays::missing_tools() const {
    const std::string missing = tools.missing();
    return missing.empty() ? tools.missing_for_heads() : missing;
}

std::unique_ptr<XServer> OnTwoDisplays::start_server() {
    return std::make_unique<XServer>(tools, std::vector<Head>{kLeft, kRight}, scratch_dir());
}

TestpatRun::TestpatRun(XServer& x, const std::string& stderr_path)
    : x_(x),
      stderr_path_(stderr_path),
      process_(std::make_unique<ChildProcess>(
          ChildProcess::Options{{TESTPAT_BINARY}, x.environment(), "/dev/null", stderr_path})) {}

bool TestpatRun::wait_for_screen(const std::function<bool(const Screenshot&)>& shows,
                                 std::chrono::milliseconds timeout) {
    return eventually([&] { return shows(last = x_.screenshot()); }, timeout,
                      std::chrono::milliseconds{30});
}

std::string TestpatRun::await_menu(int entry, Geometry window, std::chrono::milliseconds timeout) {
    const Picture there = menu(entry, true, picture_area(window));
    if (wait_for_screen(
            [&](const Screenshot& s) {
                return mismatch(s, there).empty() && black_around(s, window);
            },
            timeout))
        return "";
    const std::string problem = report_mismatch(last, there);
    return problem.empty() ? "more than the picture shows around it" : problem;
}

Window TestpatRun::window() {
    return x_.wait_for_window_of(process_->pid(), std::chrono::seconds{10}).value_or(0);
}

bool TestpatRun::wait_for_geometry(Geometry g, std::chrono::milliseconds timeout) {
    const Window w = window();
    return eventually([&] { return x_.geometry(w) == g; }, timeout);
}

}  // namespace testpat::e2e
