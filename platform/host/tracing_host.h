// A host that passes everything to another host and writes down when each
// picture reached the display: for measuring pacing and latency from
// outside the process. One line a presentation:
//
//   present <ns> <changed> <mode> <colour 0>   at a vertical blank
//   show <ns> 1 <mode> <colour 0>              as a wait for a key begins
//
// <ns> is the steady clock (CLOCK_MONOTONIC): when the blank began, or
// when the wait began,
// <changed> 1 for a new picture, <mode> 0 text, 1 640x350, 2 640x480,
// <colour 0> the EGA colour that palette register 0 holds.
#pragma once

#include <cstdio>

#include "host/host.h"

namespace platform::host {

class TracingHost final : public Host {
  public:
    // `trace` is the host's: each line is flushed, and it is closed with
    // the host.
    TracingHost(Host& inner, std::FILE* trace) : inner_(inner), trace_(trace) {}
    ~TracingHost() override { std::fclose(trace_); }
    TracingHost(const TracingHost&) = delete;
    TracingHost& operator=(const TracingHost&) = delete;

    TimePoint now() override { return inner_.now(); }
    void sleep_until(TimePoint t) override { inner_.sleep_until(t); }
    TimePoint present_at_vblank(const PresentRequest& frame) override;
    void poll_events(EventSink& sink) override { inner_.poll_events(sink); }
    void wait_events(const PresentRequest& frame, EventSink& sink,
                     std::optional<TimePoint> wake_at) override;
    void wake() override { inner_.wake(); }

  private:
    void write(const char* what, const PresentRequest& frame, TimePoint at);

    Host& inner_;
    std::FILE* trace_;
};

}  // namespace platform::host
