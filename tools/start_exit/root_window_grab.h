// Grabs of the whole root window through shared memory (MIT-SHM), the
// cheapest way to see what the X server shows: whether a colour is on the
// screen, and when it came or went.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "testbed/process.h"

struct _XDisplay;
struct _XImage;

namespace start_exit {

using testpat::testbed::Clock;

class RootWindowGrab {
  public:
    // Throws std::runtime_error where the server has no MIT-SHM.
    explicit RootWindowGrab(_XDisplay* display);
    ~RootWindowGrab();
    RootWindowGrab(const RootWindowGrab&) = delete;
    RootWindowGrab& operator=(const RootWindowGrab&) = delete;

    // Grabs the screen now: whether any pixel is `rgb` (0xRRGGBB).
    bool shows(uint32_t rgb);

    // Grabs until one shows `rgb` (or, with `shown` false, until none
    // does); the moment that grab returned, or nothing by `deadline`. Also
    // stops, with nothing, when `give_up` says so between grabs.
    template <typename GiveUp>
    std::optional<Clock::time_point> until(uint32_t rgb, bool shown, Clock::time_point deadline,
                                           GiveUp give_up) {
        while (Clock::now() < deadline && !give_up()) {
            const bool seen = shows(rgb);
            const Clock::time_point at = Clock::now();
            if (seen == shown) return at;
        }
        return std::nullopt;
    }

    // How long a grab takes, the finest step of the times above: the
    // median of those so far, in microseconds.
    double grab_microseconds() const;

  private:
    struct Segment;  // Xlib's, kept out of this header

    _XDisplay* display_;
    std::unique_ptr<Segment> segment_;
    _XImage* image_ = nullptr;
    void* shm_address_ = nullptr;
    bool attached_ = false;
    std::vector<double> grab_times_;
};

}  // namespace start_exit
