#include "host/tracing_host.h"

namespace platform::host {

void TracingHost::write(const char* what, const PresentRequest& frame, TimePoint at) {
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
    std::fprintf(trace_, "%s %lld %d %d %d\n", what, static_cast<long long>(ns),
                 frame.changed ? 1 : 0, static_cast<int>(frame.shape.mode),
                 frame.background_colour);
    std::fflush(trace_);
}

TimePoint TracingHost::present_at_vblank(const PresentRequest& frame) {
    // The blank the picture went up at, as the host gives it: a display's,
    // or one of the mode's own clock, on its schedule however late the
    // host woke for it.
    const TimePoint vblank = inner_.present_at_vblank(frame);
    write("present", frame, vblank);
    return vblank;
}

void TracingHost::wait_events(const PresentRequest& frame, EventSink& sink,
                              std::optional<TimePoint> wake_at) {
    // The host puts a changed picture up as the wait begins, and the wait
    // lasts until a key: the line is written first.
    if (frame.changed) write("show", frame, inner_.now());
    inner_.wait_events(frame, sink, wake_at);
}

}  // namespace platform::host
