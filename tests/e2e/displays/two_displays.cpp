#include "two_displays.h"

#include <algorithm>
#include <thread>

namespace testpat::e2e {

const std::set<uint32_t>& palette_colours() {
    static const std::set<uint32_t> colours = {
        0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
        0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
    };
    return colours;
}

std::set<uint32_t> colours_of(const Screenshot& shot) {
    return {shot.pixels.begin(), shot.pixels.end()};
}

Geometry picture_area(Geometry display) {
    // As wide as the height allows at 4:3, or as high as the width does.
    const int width = std::min(display.width, display.height * 4 / 3);
    const int height = std::min(display.height, display.width * 3 / 4);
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

namespace {
// The first of `to` screen pixels, sampling `from` source pixels at their
// centres, to show source pixel `at`: the least i with
// floor((i + 1/2) * from / to) >= at, i.e. (2i + 1) * from >= 2 * at * to.
int first_showing(int at, int from, int to) {
    const int64_t i = (int64_t{2} * at * to - from + 2 * int64_t{from} - 1) / (2 * int64_t{from});
    return static_cast<int>(std::max<int64_t>(i, 0));
}
}  // namespace

bool same_picture(const Screenshot& a, Geometry in_a, const Screenshot& b, Geometry in_b,
                  int source_width, int source_height) {
    for (int y = 0; y < source_height; ++y) {
        const int ya = in_a.y + first_showing(y, source_height, in_a.height);
        const int yb = in_b.y + first_showing(y, source_height, in_b.height);
        for (int x = 0; x < source_width; ++x) {
            const int xa = in_a.x + first_showing(x, source_width, in_a.width);
            const int xb = in_b.x + first_showing(x, source_width, in_b.width);
            if (a.at(xa, ya) != b.at(xb, yb)) return false;
        }
    }
    return true;
}

std::string OnTwoDisplays::missing_tools() const {
    const std::string missing = tools.missing();
    return missing.empty() ? tools.missing_for_heads() : missing;
}

std::unique_ptr<XServer> OnTwoDisplays::start_server() {
    return std::make_unique<XServer>(tools, std::vector<Head>{kLeft, kRight}, scratch_dir());
}

namespace {

std::vector<std::string> command(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {TESTPAT_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

}  // namespace

TestpatRun::TestpatRun(XServer& x, const std::string& stderr_path,
                       const std::vector<std::string>& arguments)
    : x_(x),
      stderr_path_(stderr_path),
      process_(std::make_unique<ChildProcess>(
          ChildProcess::Options{command(arguments), x.environment(), "/dev/null", stderr_path})) {}

bool TestpatRun::wait_for_screen(const std::function<bool(const Screenshot&)>& shows,
                                 std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        last = x_.screenshot();
        if (shows(last)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds{30});
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

Window TestpatRun::window() {
    return x_.wait_for_window_of(process_->pid(), std::chrono::seconds{10}).value_or(0);
}

bool TestpatRun::wait_for_geometry(Geometry g, std::chrono::milliseconds timeout) {
    const Window w = window();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (x_.geometry(w) != g) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds{20});
    }
    return true;
}

}  // namespace testpat::e2e
