/*
 * Polls screenshots of a Wayland desktop until the expected picture stands on an output, and runs
 * testpat for tests parameterized by desktop name. A test calls start_desktop() first, because
 * start() and picture_area_on() read the desktop it creates. Each start() names the same scratch
 * file for standard error.
 */
#include "on_desktop.h"

#include <stdlib.h>

#include <algorithm>

#include "screens.h"
#include "two_displays.h"

namespace testpat::e2e {

std::string await_picture(WaylandDesktop& desktop, const Picture& picture, Geometry area,
                          int output, std::chrono::milliseconds timeout, Screenshot& last) {
    std::string problem;
    eventually(
        [&] {
            // A screenshot that throws std::runtime_error counts as one more mismatch: polling
            // goes on, and its text is returned if time runs out.
            try {
                last = desktop.screenshot_of(output);
                problem = mismatch(test_screen_view(last, area), picture);
                if (problem.empty() && !black_around(last, area))
                    problem = "not black around the picture area";
            } catch (const std::runtime_error& e) {
                problem = e.what();
            }
            return problem.empty();
        },
        timeout);
    return problem;
}

void TestpatOnDesktop::SetUp() {
    if (const std::string missing = desktop_missing(GetParam()); !missing.empty())
        GTEST_SKIP() << GetParam() << " tests cannot run here: " << missing;
    scratch_dir_ = std::make_unique<ScratchDir>("testpat-e2e");
}

void TestpatOnDesktop::TearDown() {
    // The desktop was given the scratch folder's path, so it goes before the folder does.
    desktop.reset();
    scratch_dir_.reset();
}

void TestpatOnDesktop::start_desktop(const std::vector<Output>& outputs) {
    desktop = testpat::testbed::start_desktop(GetParam(), outputs, scratch_dir_->path());
}
std::unique_ptr<Process> TestpatOnDesktop::start(const Run& run) {
    std::vector<std::string> env = desktop->environment();
    // What the system's GL driver keeps when SDL unloads it is no leak of
    // testpat's (see on_sway.h).
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    if (run.shares_the_processors) env.push_back("LP_NUM_THREADS=1");
    env.insert(env.end(), run.environment.begin(), run.environment.end());
    std::vector<std::string> argv = {run.binary};
    argv.insert(argv.end(), run.arguments.begin(), run.arguments.end());
    return std::make_unique<Process>(
        Process::Options{argv, env, run.stdout_path, scratch("stderr.txt")});
}

Geometry TestpatOnDesktop::picture_area_on(int output) const {
    // Only the size counts, since the screenshot covers this output alone: the second of two
    // 1024x768 outputs also starts from {0, 0, 1024, 768}.
    const Geometry& o = desktop->outputs().at(output);
    return picture_area({0, 0, o.width, o.height});
}

void TestpatOnDesktop::expect_exit(Process& testpat, int code, const std::string& after) {
    EXPECT_TRUE(ends_as(testpat, Ending::exit(code), after));
}

std::string desktop_test_name(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    // GoogleTest accepts no dash in a parameter's name: gnome-shell becomes gnome_shell.
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

}  // namespace testpat::e2e
