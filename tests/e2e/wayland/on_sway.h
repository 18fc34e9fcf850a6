// What the Wayland end-to-end tests start from: a scratch folder and a
// private sway on the headless backend, one 1024x768 output at 60 Hz
// unless a fixture asks for others, with the test's keyboard and mouse
// plugged in; skipped (with the reason) where the tools are missing. And
// the real testpat on it, its picture checked where the placement rule
// puts it on the output, against the same documented pictures as on the
// X test screen.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "picture.h"
#include "testbed/wayland/sway_headless.h"
#include "testbed_names.h"

namespace testpat::e2e {

using namespace std::chrono_literals;

class OnSway : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    virtual std::vector<Output> outputs() const { return {{1024, 768, 60}}; }

    std::string scratch(const std::string& name) const { return *scratch_dir_ / name; }
    const std::string& scratch_dir() const { return scratch_dir_->path(); }

    WaylandTools tools;
    std::unique_ptr<SwayHeadless> sway;

  private:
    std::unique_ptr<ScratchDir> scratch_dir_;
};

// How sway shows the window of process `pid`: whether full screen, and
// where its content lies in the layout; nullopt while it has none.
struct SwayWindow {
    bool full_screen = false;
    Geometry content;
};
std::optional<SwayWindow> sway_window_of(SwayHeadless& sway, pid_t pid);

// Runs once for each deliverable, like the tests on the X test screen.
class TestpatOnSway : public OnSway, public ::testing::WithParamInterface<std::string> {
  protected:
    // testpat with the compositor's environment and `extra_env`. Standard
    // output goes to `stdout_path`; a terminal-like /dev/null shows the
    // printed lines on the menu.
    std::unique_ptr<Process> start(const std::vector<std::string>& extra_env = {},
                                   const std::string& stdout_path = "/dev/null");
    std::string stderr_text() const { return read_file(scratch("stderr.txt")); }

    // Mesa's software renderer starts a thread per processor in every
    // process; one does for most tests, and leaves the processors to the
    // tests running beside. The pacing tests draw every frame of an
    // animation at the output's rate, and keep the renderer's threads,
    // so that the program keeps up with 100 Hz on a busy machine too.
    virtual bool shares_the_processors() const { return true; }

    // Where every mode's picture lies on output `output`.
    Geometry picture_area_on(int output = 0) const;
    // Screenshots of output `output` until one shows `picture` in its
    // picture area with black around it: empty then, or, once `timeout`
    // has passed, what the last one got wrong.
    std::string await(const Picture& picture, std::chrono::milliseconds timeout = kShowDeadline,
                      int output = 0);
    // The same for the window of process `pid` on output 0, not full
    // screen: the picture area within the window's content, black around
    // it there.
    std::string await_in_window(const Picture& picture, pid_t pid,
                                std::chrono::milliseconds timeout = kShowDeadline);
    // Starts testpat and waits for its menu; empty, or what went wrong.
    std::string start_at_the_menu(std::unique_ptr<Process>& testpat,
                                  const std::vector<std::string>& extra_env = {});

    // The last screenshot taken.
    Screenshot screen;
};

// The two deliverables, and their names for test names.
std::vector<std::string> deliverables();
// The program built with a trace of every picture shown (TESTPAT_TRACE),
// for the tests that count presents: the deliverables write none.
std::vector<std::string> traced_program();
std::string traced_name(const ::testing::TestParamInfo<std::string>& info);
std::string deliverable_name(const ::testing::TestParamInfo<std::string>& info);

}  // namespace testpat::e2e
