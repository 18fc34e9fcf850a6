// A screen that exists only in memory, for testing the console host's
// pacing: its two buffers are plain memory, and its vertical blanks are
//   Paced      one refresh apart on the steady clock, as a display's (a
//              timer wakes the host at each),
//   Immediate  reported at once, as a driver that only pretends,
//   None       never reported, as a framebuffer.
// It counts what the host asks of it, and calls `after_event` with the
// count of events the host has taken, at each (to type a key, or end a
// run).
#pragma once

#include <functional>
#include <vector>

#include "host/console/screen.h"

namespace testpat::console_host {

using platform::host::Size;
using platform::host::console_host::Canvas;
using platform::host::console_host::Screen;

class FakeScreen final : public Screen {
  public:
    enum class Blanks { Paced, Immediate, None };

    explicit FakeScreen(Blanks blanks, Size size = {1280, 800});
    ~FakeScreen() override;

    Size size() const override { return size_; }
    platform::vga::Duration refresh_period() const override { return kPeriod; }
    bool reports_vblanks() const override { return blanks_ != Blanks::None; }
    Canvas back_buffer() override;
    bool flip() override;
    bool request_vblank() override;
    int event_descriptor() const override { return blanks_ == Blanks::None ? -1 : fd_; }
    Events read_events() override;
    bool show_vga_mode(std::optional<platform::vga::Mode>) override { return false; }
    bool carries(platform::vga::Mode) const override { return false; }
    bool next_display() override { return false; }
    void release() override {}
    bool acquire() override { return true; }
    std::string why() const override { return {}; }

    // The picture on the screen now.
    const std::vector<platform::vga::Rgb>& front() const { return buffers_[front_]; }

    static constexpr platform::vga::Duration kPeriod{16'667'000};

    int flips = 0;
    int blank_requests = 0;
    int events = 0;
    std::function<void(int events)> after_event;

  private:
    void schedule();

    Blanks blanks_;
    Size size_;
    std::vector<platform::vga::Rgb> buffers_[2];
    int front_ = 0;
    int fd_ = -1;
    bool flip_pending_ = false;
    platform::vga::TimePoint next_{};
};

}  // namespace testpat::console_host
