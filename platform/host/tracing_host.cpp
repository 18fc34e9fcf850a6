#include "host/tracing_host.h"

namespace platform::host {

void TracingHost::write(const char* what, const Picture& picture) {
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(inner_.now().time_since_epoch())
            .count();
    std::fprintf(trace_, "%s %lld %d %d %d\n", what, static_cast<long long>(ns),
                 picture.changed ? 1 : 0, static_cast<int>(picture.adapter.mode()),
                 picture.adapter.palette.get(0));
    std::fflush(trace_);
}

TimePoint TracingHost::present_at_vblank(const Picture& picture) {
    const TimePoint vblank = inner_.present_at_vblank(picture);
    write("present", picture);
    return vblank;
}

void TracingHost::wait_events(const Picture& picture, EventSink& sink,
                              std::optional<TimePoint> wake_at) {
    // The host puts a changed picture up as the wait begins, and the wait
    // lasts until a key: the line is written first.
    if (picture.changed) write("show", picture);
    inner_.wait_events(picture, sink, wake_at);
}

}  // namespace platform::host
