#include "on_sway.h"

#include <stdlib.h>

#include <filesystem>
#include <thread>

#include "screens.h"
#include "two_displays.h"

namespace testpat::e2e {

void OnSway::SetUp() {
    if (const std::string missing = tools.missing(); !missing.empty())
        GTEST_SKIP() << "Wayland end-to-end tests cannot run here: " << missing;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/testpat-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    scratch_dir_ = pattern;
    sway = std::make_unique<SwayHeadless>(tools, outputs(), scratch_dir_);
}

void OnSway::TearDown() {
    sway.reset();
    if (!scratch_dir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(scratch_dir_, ignored);
    }
}

std::vector<std::string> deliverables() {
    return {TESTPAT_BINARY, TESTPAT16_BINARY};
}

std::string deliverable_name(const ::testing::TestParamInfo<std::string>& info) {
    return info.param.substr(info.param.find_last_of('/') + 1);
}

std::unique_ptr<ChildProcess> TestpatOnSway::start(const std::vector<std::string>& extra_env,
                                                   const std::string& stdout_path) {
    std::vector<std::string> env = sway->environment();
    // The sanitized build's leak check would report what the system's GL
    // driver keeps when SDL unloads it; the probe's own connection is
    // checked for leaks in process (probe_test.cpp).
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    return std::make_unique<ChildProcess>(
        ChildProcess::Options{{GetParam()}, env, stdout_path, scratch("stderr.txt")});
}

Geometry TestpatOnSway::picture_area_on(int output) const {
    const Geometry& o = sway->outputs().at(output);
    return picture_area({0, 0, o.width, o.height});
}

std::string TestpatOnSway::await(const Picture& picture, std::chrono::milliseconds timeout,
                                 int output) {
    const Geometry area = picture_area_on(output);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        screen = sway->screenshot(output);
        std::string problem = mismatch(test_screen_view(screen, area), picture);
        if (problem.empty() && !black_around(screen, area))
            problem = "not black around the picture area";
        if (problem.empty() || std::chrono::steady_clock::now() >= deadline) return problem;
        std::this_thread::sleep_for(20ms);
    }
}

std::string TestpatOnSway::start_at_the_menu(std::unique_ptr<ChildProcess>& testpat,
                                             const std::vector<std::string>& extra_env) {
    testpat = start(extra_env);
    const std::string problem = await(menu(0), 10s);
    return problem.empty() ? "" : problem + "; standard error: " + stderr_text();
}

}  // namespace testpat::e2e
