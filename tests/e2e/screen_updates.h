// The times an X server's screen was drawn on, counted by the server's
// own damage reports: a program that redraws its picture every frame
// gives one a frame, one that draws only when something changes (a
// cursor's blink) one for each change. Counted on a connection and a
// thread of its own for the object's life, so no drawing is missed while
// the test does other things.
#pragma once

#include <atomic>
#include <string>
#include <thread>

struct _XDisplay;

namespace testpat::e2e {

class ScreenUpdates {
  public:
    // Throws std::runtime_error where the server has no DAMAGE extension.
    explicit ScreenUpdates(const std::string& display);
    ~ScreenUpdates();
    ScreenUpdates(const ScreenUpdates&) = delete;
    ScreenUpdates& operator=(const ScreenUpdates&) = delete;

    // Updates counted so far: each time the screen was drawn on after the
    // count had taken in everything drawn before.
    long so_far() const { return updates_; }

  private:
    void count();

    _XDisplay* display_ = nullptr;
    unsigned long damage_ = 0;
    int event_base_ = 0;
    int stop_[2] = {-1, -1};
    std::atomic<long> updates_{0};
    std::thread counter_;
};

}  // namespace testpat::e2e
