/*
 * Runs testpat on an X server of the test's own and judges screenshots of what it shows. The
 * geometry functions work out where the picture or window belongs on a display, and the colour and
 * menu checks read a screenshot against that rectangle. Pictures shown at different sizes are
 * compared by reading each back to its source pixels through first_showing(). TestpatRun polls the
 * screen with those checks and keeps the screenshot it judged last, so that a failure can be
 * described from the same pixels.
 */
#include "two_displays.h"

#include <algorithm>
#include <sstream>

#include "screens.h"
#include "support/palette_colours.h"
#include "support/picture_files.h"
#include "testbed_names.h"
#include "xrandr_report.h"

namespace testpat::e2e {

const std::set<uint32_t>& palette_colours() {
    static const std::set<uint32_t> colours(testpat::testing::kPaletteRgb.begin(),
                                            testpat::testing::kPaletteRgb.end());
    return colours;
}

std::set<uint32_t> colours_of(const Screenshot& shot) {
    return {shot.pixels.begin(), shot.pixels.end()};
}

// Lines that do not begin with "testpat" are dropped, and the order of the rest is kept.
std::vector<std::string> testpat_lines(const std::string& text) {
    std::vector<std::string> ours;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("testpat")) ours.push_back(line);
    return ours;
}

// A colour that does not occur has no entry, so ask contains() before at(). Unlike
// all_of_colour(), this does not clip the rectangle to the screenshot.
std::map<uint32_t, int> colours_in(const Screenshot& shot, Geometry g) {
    std::map<uint32_t, int> counts;
    for (int y = g.y; y < g.y + g.height; ++y)
        for (int x = g.x; x < g.x + g.width; ++x)
            ++counts[shot.at(x, y)];
    return counts;
}

Geometry picture_area(Geometry display) {
    // As wide as the height allows at 4:3, or as high as the width does.
    const int width = std::min(display.width, display.height * 4 / 3);
    // One of the two limits binds: 1920x1080 gives min(1920, 1440) by min(1080, 1440), so
    // 1440x1080 with 240 columns left over on either side.
    const int height = std::min(display.height, display.width * 3 / 4);
    return {display.x + (display.width - width) / 2, display.y + (display.height - height) / 2,
            width, height};
}

Geometry centred_on(Geometry display, int width, int height) {
    // An odd remainder leaves the extra pixel on the right or at the bottom: 921 across 1024
    // starts at 51 and leaves 52 after it.
    return {display.x + (display.width - width) / 2, display.y + (display.height - height) / 2,
            width, height};
}

Geometry window_on(Geometry display) {
    // Each step rounds down, so the order of the operations counts: 1024x768 gives min(921, 691 *
    // 4 / 3 = 921) by min(691, 921 * 3 / 4 = 690), a window of 921x690.
    const int width = std::min(display.width * 9 / 10, display.height * 9 / 10 * 4 / 3);
    const int height = std::min(display.height * 9 / 10, display.width * 9 / 10 * 3 / 4);
    return centred_on(display, width, height);
}

bool shows_menu_of(const Screenshot& shot, int entry, Geometry area) {
    return mismatch(shot, menu(entry, true, area)).empty();
}

// True for an empty rectangle, which black_around() relies on where the picture reaches an edge of
// the screen and the strip beside it has no width or height.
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
    // The strips above and below run the full width and take in the corners; those at the sides
    // are only as high as the rectangle.
    return all_of_colour(shot, {0, 0, shot.width, g.y}, kBlack) &&
           all_of_colour(shot, {0, bottom, shot.width, shot.height - bottom}, kBlack) &&
           all_of_colour(shot, {0, g.y, g.x, g.height}, kBlack) &&
           all_of_colour(shot, {right, g.y, shot.width - right, g.height}, kBlack);
}

// The least i with floor((i + 1/2) * from / to) >= at, i.e.
// (2i + 1) * from >= 2 * at * to.
int first_showing(int at, int from, int to) {
    // The division rounds up, by adding the divisor less one. For source pixel 1 of 640 shown over
    // 1024: (2048 - 640 + 1279) / 1280 = 2, and screen pixel 2 does show source floor(2.5 * 640 /
    // 1024) = 1, while pixel 1 still shows 0. On a smaller area a source pixel that was left out
    // gives the place of the next one that shows.
    const int64_t i = (int64_t{2} * at * to - from + 2 * int64_t{from} - 1) / (2 * int64_t{from});
    return static_cast<int>(std::max<int64_t>(i, 0));
}

namespace {
// The source picture of `width` x `height` pixels that `area` of `shot`
// shows enlarged: each source pixel read where it shows.
std::vector<uint32_t> source_seen(const Screenshot& shot, Geometry area, int width, int height) {
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(shot.at(area.x + first_showing(x, width, area.width),
                                     area.y + first_showing(y, height, area.height)));
    return pixels;
}
}  // namespace

std::string picture_difference(const Screenshot& a, Geometry in_a, const Screenshot& b,
                               Geometry in_b, int source_width, int source_height) {
    // Both vectors must outlive the call below, which is handed bare pointers into them.
    const std::vector<uint32_t> first = source_seen(a, in_a, source_width, source_height);
    const std::vector<uint32_t> second = source_seen(b, in_b, source_width, source_height);
    return testpat::testing::rgb_difference({source_width, source_height, first.data()},
                                            {source_width, source_height, second.data()});
}

bool same_picture(const Screenshot& a, Geometry in_a, const Screenshot& b, Geometry in_b,
                  int source_width, int source_height) {
    return source_seen(a, in_a, source_width, source_height) ==
           source_seen(b, in_b, source_width, source_height);
}

std::string OnTwoDisplays::missing_tools() const {
    const std::string missing = tools.missing();
    return missing.empty() ? tools.missing_for_heads() : missing;
}

std::unique_ptr<XServer> OnTwoDisplays::start_server() {
    return std::make_unique<XServer>(tools, std::vector<Head>{kLeft, kRight}, scratch_dir());
}

void OnMonitors::SetUp() {
    OnXvfb::SetUp();
    // A skip or fatal failure in the base SetUp() returns from that function only, so it has to be
    // asked about here before the server is used.
    if (IsSkipped() || HasFatalFailure()) return;
    for (const std::vector<std::string>& monitor : monitors())
        xrandr("--setmonitor", monitor);
}

std::string OnMonitors::missing_tools() const {
    if (const std::string missing = OnXvfb::missing_tools(); !missing.empty()) return missing;
    return have_xrandr() ? "" : "xrandr not installed";
}

// Needs at least one argument, since the failure message names the first. A failed assertion ends
// this call but not the caller's loop.
void OnMonitors::xrandr(const std::string& option, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {find_on_path("xrandr"), option};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const auto done = run_tool(argv, x->environment());
    ASSERT_TRUE(done && done->exited() && done->code() == 0)
        << "xrandr " << option << " " << arguments.front() << " failed";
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
      process_(std::make_unique<Process>(
          Process::Options{command(arguments), x.environment(), "/dev/null", stderr_path})) {}

bool TestpatRun::wait_for_screen(const std::function<bool(const Screenshot&)>& shows,
                                 std::chrono::milliseconds timeout) {
    // The screenshot is stored before it is judged, so after a timeout `last` is the one that
    // failed.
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
    // The wait also fails when the menu is right but something outside the window is not black;
    // the comparison then finds nothing, and the message says so instead.
    const std::string problem = report_mismatch(last, there);
    return problem.empty() ? "more than the picture shows around it" : problem;
}

// Gives 0 when no window of the process is found.
Window TestpatRun::window() {
    return x_.wait_for_window_of(process_->pid()).value_or(0);
}

bool TestpatRun::wait_for_geometry(Geometry g, std::chrono::milliseconds timeout) {
    // Looked up once, before the polling starts, so that every poll asks about the same window.
    const Window w = window();
    return eventually([&] { return x_.geometry(w) == g; }, timeout);
}

}  // namespace testpat::e2e
