// The real testpat on a private 640x480 Xvfb, for every test run once for
// each deliverable (testpat and testpat16): start it, wait for documented
// pictures with a deadline, type keys, and see how it ends.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "e2e_fixture.h"
#include "screens.h"
#include "testbed_names.h"

namespace testpat::e2e {

using namespace std::chrono_literals;

// The two deliverables' paths, and their names for test names.
std::vector<std::string> deliverables();
std::string deliverable_name(const ::testing::TestParamInfo<std::string>& info);

class TestpatOnXvfb : public OnXvfb, public ::testing::WithParamInterface<std::string> {
  protected:
    // testpat with DISPLAY and `extra_env` as its whole environment.
    std::unique_ptr<Process> start(const std::string& stdout_path = "/dev/null",
                                   const std::vector<std::string>& extra_env = {});
    // The same with standard output on descriptor `fd` of the test's, or
    // closed (Process::Options::kClosed).
    std::unique_ptr<Process> start_with_stdout(int fd);

    // Screenshots until one shows `picture`; empty then, or, once `timeout`
    // has passed, what the last one got wrong, with both saved as pictures.
    std::string await(const Picture& picture, std::chrono::milliseconds timeout = kShowDeadline);
    // The index of the first of `pictures` a screenshot shows, or -1.
    int await_any(const std::vector<Picture>& pictures,
                  std::chrono::milliseconds timeout = kShowDeadline);

    // Screenshots until one shows `picture` and differs from the last one
    // taken within `within`: the picture moves. Empty, or what went wrong
    // (a wrong picture saved as await's is).
    std::string await_change(const Picture& picture, Rect within,
                             std::chrono::milliseconds timeout = kShowDeadline);
    // Screenshots until each of `pictures` has been seen twice, or the
    // deadline: for each, the index of the first of `pictures` it shows,
    // or -1; the first that showed none is kept in `unmatched`. Counted in
    // what was seen, not in time, so that a slow screenshot or a late
    // frame only makes the watch longer.
    std::vector<int> watch(const std::vector<Picture>& pictures,
                           std::chrono::milliseconds deadline = kShowDeadline);
    // Starts testpat and waits for its menu; empty, or what went wrong.
    std::string start_at_the_menu(std::unique_ptr<Process>& testpat,
                                  const std::vector<std::string>& extra_env = {});
    // Starts testpat and types its way from the menu to `shown`, until it
    // shows one of its looks; empty, or what went wrong.
    std::string start_on(const Screen& shown, std::unique_ptr<Process>& testpat);
    // From the menu with `from` highlighted: Down or Up to `entry`, then
    // Enter.
    void open_entry(int entry, int from = 0);
    // Esc at the menu ends the run with status 0.
    void expect_esc_ends_the_run(Process& testpat);

    std::string stderr_text() const;

    // The last screenshot taken.
    Screenshot screen;
    Screenshot unmatched;

  private:
    // Takes a screenshot: the index of the first of `pictures` it shows, or
    // -1.
    int shown_of(const std::vector<Picture>& pictures);
};

}  // namespace testpat::e2e
