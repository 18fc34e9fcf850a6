#include "on_desktop.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "screens.h"
#include "two_displays.h"

namespace testpat::e2e {

std::string await_picture(WaylandDesktop& desktop, const Picture& picture, Geometry area,
                          int output, std::chrono::milliseconds timeout, Screenshot& last) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        std::string problem;
        try {
            last = desktop.screenshot_of(output);
            problem = mismatch(test_screen_view(last, area), picture);
            if (problem.empty() && !black_around(last, area))
                problem = "not black around the picture area";
        } catch (const std::runtime_error& e) {
            problem = e.what();
        }
        if (problem.empty() || std::chrono::steady_clock::now() >= deadline) return problem;
        std::this_thread::sleep_for(20ms);
    }
}

void TestpatOnDesktop::SetUp() {
    if (const std::string missing = desktop_missing(GetParam()); !missing.empty())
        GTEST_SKIP() << GetParam() << " tests cannot run here: " << missing;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/testpat-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    scratch_dir_ = pattern;
}

void TestpatOnDesktop::TearDown() {
    desktop.reset();
    if (!scratch_dir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(scratch_dir_, ignored);
    }
}

void TestpatOnDesktop::start_desktop(const std::vector<Output>& outputs) {
    desktop = testpat::e2e::start_desktop(GetParam(), outputs, scratch_dir_);
}

std::unique_ptr<ChildProcess> TestpatOnDesktop::start(const Run& run) {
    std::vector<std::string> env = desktop->environment();
    // What the system's GL driver keeps when SDL unloads it is no leak of
    // testpat's (see on_sway.h).
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    if (run.shares_the_processors) env.push_back("LP_NUM_THREADS=1");
    env.insert(env.end(), run.environment.begin(), run.environment.end());
    std::vector<std::string> argv = {run.binary};
    argv.insert(argv.end(), run.arguments.begin(), run.arguments.end());
    return std::make_unique<ChildProcess>(
        ChildProcess::Options{argv, env, run.stdout_path, scratch("stderr.txt")});
}

Geometry TestpatOnDesktop::picture_area_on(int output) const {
    const Geometry& o = desktop->outputs().at(output);
    return picture_area({0, 0, o.width, o.height});
}

void TestpatOnDesktop::expect_exit(ChildProcess& testpat, int code, const std::string& after) {
    const auto status = testpat.wait_for(5s);
    ASSERT_TRUE(status) << "still running 5 s after " << after;
    EXPECT_TRUE(status->exited() && status->code() == code)
        << status->describe() << " after " << after;
}

std::string desktop_test_name(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

}  // namespace testpat::e2e
