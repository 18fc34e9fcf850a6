/*
 * Runs a testpat binary on the fixture's X server and compares screenshots with expected pictures.
 * The waiting methods poll through shown_of, which overwrites `screen` on each try, so failure
 * reports describe the very screenshot that was judged last. The start methods build on these
 * waits and return an empty string on success.
 */
#include "testpat_on_xvfb.h"

#include <algorithm>
#include <thread>

#include "testbed_names.h"

namespace testpat::e2e {

std::vector<std::string> deliverables() {
    return {TESTPAT_BINARY, TESTPAT16_BINARY};
}

std::string deliverable_name(const ::testing::TestParamInfo<std::string>& info) {
    // Without a slash, npos + 1 wraps to 0 and the whole string is returned. GoogleTest accepts
    // only letters, digits and underscores in such names, so the binaries' file names must keep to
    // these.
    return info.param.substr(info.param.find_last_of('/') + 1);
}

std::unique_ptr<Process> TestpatOnXvfb::start(const std::string& stdout_path,
                                              const std::vector<std::string>& extra_env) {
    std::vector<std::string> env = x->environment();
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    return std::make_unique<Process>(
        Process::Options{{GetParam()}, env, stdout_path, scratch("stderr.txt")});
}

std::unique_ptr<Process> TestpatOnXvfb::start_with_stdout(int fd) {
    Process::Options options{{GetParam()}, x->environment(), "/dev/null", scratch("stderr.txt")};
    options.stdout_fd = fd;
    return std::make_unique<Process>(options);
}

int TestpatOnXvfb::shown_of(const std::vector<Picture>& pictures) {
    screen = x->screenshot();
    // The first match wins, so where two pictures could both match, their order in the list
    // decides the index.
    for (size_t i = 0; i < pictures.size(); ++i)
        if (mismatch(screen, pictures[i]).empty()) return static_cast<int>(i);
    return -1;
}

std::string TestpatOnXvfb::await(const Picture& picture, std::chrono::milliseconds timeout) {
    if (eventually([&] { return shown_of({picture}) == 0; }, timeout)) return "";
    return report_mismatch(screen, picture);
}

int TestpatOnXvfb::await_any(const std::vector<Picture>& pictures,
                             std::chrono::milliseconds timeout) {
    int shown = -1;
    eventually([&] { return (shown = shown_of(pictures)) >= 0; }, timeout);
    return shown;
}

std::string TestpatOnXvfb::await_change(const Picture& picture, Rect within,
                                        std::chrono::milliseconds timeout) {
    // This must be a copy, since shown_of replaces `screen`. The caller needs an earlier
    // screenshot, for instance from await(), to compare against.
    const Screenshot before = screen;
    std::this_thread::sleep_for(20ms);
    if (eventually(
            [&] { return shown_of({picture}) == 0 && differ_within(before, screen, within); },
            timeout))
        return "";
    const std::string problem = report_mismatch(screen, picture);
    // An empty report means the last screenshot had the right picture, so what failed was the
    // change.
    return problem.empty() ? picture.name + " did not change" : problem;
}

std::vector<int> TestpatOnXvfb::watch(const std::vector<Picture>& pictures,
                                      std::chrono::milliseconds deadline) {
    std::vector<int> seen;
    unmatched = {};
    const auto each_twice = [&] {
        // Misses, recorded as -1, do not count. A picture listed twice would keep the watch going
        // until the deadline, as only its first index is ever reported.
        for (int i = 0; i < static_cast<int>(pictures.size()); ++i)
            if (std::count(seen.begin(), seen.end(), i) < 2) return false;
        return true;
    };
    eventually(
        [&] {
            seen.push_back(shown_of(pictures));
            if (seen.back() < 0 && unmatched.pixels.empty()) unmatched = screen;
            return each_twice();
        },
        deadline, 10ms);
    return seen;
}

std::string TestpatOnXvfb::start_at_the_menu(std::unique_ptr<Process>& testpat,
                                             const std::vector<std::string>& extra_env) {
    // The caller's pointer is set before the wait, so it owns the process even when the menu fails
    // to appear.
    testpat = start("/dev/null", extra_env);
    const std::string problem = await(menu(0), kStartDeadline);
    return problem.empty() ? "" : problem + "; standard error: " + stderr_text();
}

std::string TestpatOnXvfb::start_on(const Screen& shown, std::unique_ptr<Process>& testpat) {
    if (std::string problem = start_at_the_menu(testpat); !problem.empty()) return problem;
    if (!shown.keys.empty()) x->type(shown.keys);
    if (await_any(shown.looks) >= 0) return "";
    // With several looks, only the first is reported on, so `looks` must not be empty.
    return report_mismatch(screen, shown.looks.front());
}

void TestpatOnXvfb::open_entry(int entry, int from) {
    x->type(keys_to_open(entry, from));
}

void TestpatOnXvfb::expect_esc_ends_the_run(Process& testpat) {
    // The menu must already be showing.
    x->type({"Escape"});
    EXPECT_TRUE(ends_as(testpat, Ending::exit(0), "Esc at the menu"));
}

std::string TestpatOnXvfb::stderr_text() const {
    return read_file(scratch("stderr.txt"));
}

}  // namespace testpat::e2e
