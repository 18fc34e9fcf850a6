// What the end-to-end tests on every Wayland desktop start from: a scratch
// folder, the desktop the test is given (sway, kwin or gnome-shell, each
// headless, skipped with the reason where it is not installed), and the
// real testpat on it, its picture checked where the placement rule puts it
// on an output, against the same documented pictures as on the X test
// screen.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "picture.h"
#include "testbed/wayland/wayland_desktop.h"
#include "testbed_names.h"

namespace testpat::e2e {

using namespace std::chrono_literals;

// Screenshots of output `output` of `desktop` until one shows `picture` in
// `area` with black around it there: empty then, or, once `timeout` has
// passed, what the last one (left in `last`) got wrong.
std::string await_picture(WaylandDesktop& desktop, const Picture& picture, Geometry area,
                          int output, std::chrono::milliseconds timeout, Screenshot& last);

// Runs with each desktop's name.
class TestpatOnDesktop : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The desktop, with `outputs` side by side.
    void start_desktop(const std::vector<Output>& outputs);

    struct Run {
        std::string binary = TESTPAT_BINARY;
        std::vector<std::string> arguments = {};
        std::string stdout_path = "/dev/null";
        std::vector<std::string> environment = {};
        // Mesa's software renderer starts a thread per processor in every
        // process; one does, leaving the processors to the tests running
        // beside. The pacing tests, which draw every frame the compositor
        // asks for, keep the renderer's threads, so that the program keeps
        // up on a busy machine too.
        bool shares_the_processors = true;
    };
    // testpat as `run` says, with the desktop's environment; its standard
    // error goes to stderr_text().
    std::unique_ptr<Process> start(const Run& run);
    std::unique_ptr<Process> start() { return start(Run{}); }
    std::string stderr_text() const { return read_file(scratch("stderr.txt")); }

    // Where every mode's picture lies on output `output`, full screen.
    Geometry picture_area_on(int output = 0) const;
    std::string await(const Picture& picture, std::chrono::milliseconds timeout = kShowDeadline,
                      int output = 0) {
        return await_picture(*desktop, picture, picture_area_on(output), output, timeout, screen);
    }
    // The run ended with `code` within the test bed's deadline after `after`.
    void expect_exit(Process& testpat, int code, const std::string& after);

    std::string scratch(const std::string& name) const { return *scratch_dir_ / name; }

    std::unique_ptr<WaylandDesktop> desktop;
    // The last screenshot taken.
    Screenshot screen;

  private:
    std::unique_ptr<ScratchDir> scratch_dir_;
};

std::string desktop_test_name(const ::testing::TestParamInfo<std::string>& info);

}  // namespace testpat::e2e
