/*
 * Runs testpat on a private headless sway and judges what it shows, full screen or in a window.
 * SetUp() brings up the compositor, start() launches the binary named by the test parameter in its
 * environment, and the await functions poll screenshots, leaving the last in the shared `screen`.
 * For a window, the place to look comes from sway's layout tree, read by sway_window_of() on every
 * try.
 */
#include "on_sway.h"

#include <stdlib.h>

#include <filesystem>
#include <thread>

#include "on_desktop.h"
#include "screens.h"
#include "two_displays.h"

namespace testpat::e2e {

void OnSway::SetUp() {
    // A skip returns here with both pointers null; TearDown() still runs, and resetting them does
    // nothing.
    if (const std::string missing = tools.missing(); !missing.empty())
        GTEST_SKIP() << "Wayland end-to-end tests cannot run here: " << missing;
    scratch_dir_ = std::make_unique<ScratchDir>("testpat-e2e");
    // outputs() is virtual: called here and not in a constructor, it reaches the derived fixture's
    // override.
    sway = std::make_unique<SwayHeadless>(tools, outputs(), scratch_dir_->path());
}

void OnSway::TearDown() {
    sway.reset();
    scratch_dir_.reset();
}

std::vector<std::string> deliverables() {
    return {TESTPAT_BINARY, TESTPAT16_BINARY};
}

std::vector<std::string> traced_program() {
    return {TESTPAT_TRACED_BINARY};
}

std::string traced_name(const ::testing::TestParamInfo<std::string>&) {
    return "testpat_traced";
}

std::string deliverable_name(const ::testing::TestParamInfo<std::string>& info) {
    // With no slash, npos + 1 wraps to 0 and the whole string is kept; "build/testpat" gives
    // "testpat".
    return info.param.substr(info.param.find_last_of('/') + 1);
}

std::unique_ptr<Process> TestpatOnSway::start(const std::vector<std::string>& extra_env,
                                              const std::string& stdout_path) {
    std::vector<std::string> env = sway->environment();
    // The sanitized build's leak check would report what the system's GL
    // driver keeps when SDL unloads it; the probe's own connection is
    // checked for leaks in process (probe_test.cpp).
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    if (shares_the_processors()) env.push_back("LP_NUM_THREADS=1");
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    return std::make_unique<Process>(
        Process::Options{{GetParam()}, env, stdout_path, scratch("stderr.txt")});
}

Geometry TestpatOnSway::picture_area_on(int output) const {
    const Geometry& o = sway->outputs().at(output);
    return picture_area({0, 0, o.width, o.height});
}

std::string TestpatOnSway::await(const Picture& picture, std::chrono::milliseconds timeout,
                                 int output) {
    return await_picture(*sway, picture, picture_area_on(output), output, timeout, screen);
}

std::string TestpatOnSway::await_in_window(const Picture& picture, pid_t pid,
                                           std::chrono::milliseconds timeout) {
    // Each try overwrites this, so after the deadline it describes the last one.
    std::string problem;
    eventually(
        [&] {
            // Read afresh each time: the window settles after the screenshot
            // before may have been taken.
            const std::optional<SwayWindow> window = sway_window_of(*sway, pid);
            screen = sway->screenshot(0);
            if (!window || window->full_screen) {
                problem = "no window that is not full screen";
                return false;
            }
            // Layout coordinates serve directly as pixels of output 0's screenshot, which holds
            // while that output lies at the layout's origin at scale 1.
            const Geometry c = window->content;
            const Geometry area = picture_area(c);
            problem = mismatch(test_screen_view(screen, area), picture);
            // The strips above and below take the full width, those at the sides only the
            // picture's height, so together they cover the rest of the content without overlap.
            // Content {100, 50, 700, 500} around an area {130, 60, 640, 480} would leave 10 rows
            // above and below and 30 columns at each side.
            const Geometry bands[] = {
                {c.x, c.y, c.width, area.y - c.y},
                {c.x, area.y + area.height, c.width, c.y + c.height - area.y - area.height},
                {c.x, area.y, area.x - c.x, area.height},
                {area.x + area.width, area.y, c.x + c.width - area.x - area.width, area.height},
            };
            for (const Geometry& band : bands)
                if (problem.empty() && !all_of_colour(screen, band, kBlack))
                    problem = "not black around the picture area in the window";
            return problem.empty();
        },
        timeout);
    return problem;
}

std::optional<SwayWindow> sway_window_of(SwayHeadless& sway, pid_t pid) {
    const std::string node = json_object_with_pid(sway.query("get_tree"), pid);
    const std::string rect = json_object(node, "rect");
    const std::string window_rect = json_object(node, "window_rect");
    const auto mode = json_number(node, "fullscreen_mode");
    const auto number = [](const std::string& object, const char* key) {
        return static_cast<int>(json_number(object, key).value_or(0));
    };
    // A missing rectangle or mode means no window yet, and the caller's polling tries again; a
    // single missing coordinate just reads as 0.
    if (node.empty() || rect.empty() || window_rect.empty() || !mode) return std::nullopt;
    // sway gives window_rect relative to rect, so the origins add up: 10 and 2 put the content at
    // 12. The size is window_rect's alone, which leaves out the borders.
    return SwayWindow{
        *mode != 0,
        {number(rect, "x") + number(window_rect, "x"), number(rect, "y") + number(window_rect, "y"),
         number(window_rect, "width"), number(window_rect, "height")}};
}

std::string TestpatOnSway::start_at_the_menu(std::unique_ptr<Process>& testpat,
                                             const std::vector<std::string>& extra_env) {
    // Stored before the wait, so the caller owns the running process even when the menu never
    // appears.
    testpat = start(extra_env);
    const std::string problem = await(menu(0), kStartDeadline);
    return problem.empty() ? "" : problem + "; standard error: " + stderr_text();
}

}  // namespace testpat::e2e
