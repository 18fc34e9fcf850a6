#include "host/sdl/sdl_host.h"

namespace platform::host::sdl {

namespace {
// How often a hidden window's compositor is asked again while the program
// waits for a key.
constexpr std::chrono::milliseconds kHiddenCheck{100};
}  // namespace

SdlHost::SdlHost(const HostOptions& options, watcher::GiveBackWatcher* watcher)
    : screen_(options, watcher), pacing_(screen_, loss_), input_(screen_, pacing_, loss_) {}

TimePoint SdlHost::now() {
    return SdlPacing::now();
}

void SdlHost::sleep_until(TimePoint t) {
    SdlPacing::sleep_until(t);
}

TimePoint SdlHost::present_at_vblank(const PresentRequest& frame) {
    return pacing_.present_at_vblank(frame);
}

void SdlHost::poll_events(EventSink& sink) {
    input_.poll(sink);
    loss_.deliver(sink);
}

void SdlHost::wait_events(const PresentRequest& frame, EventSink& sink,
                          std::optional<TimePoint> wake_at) {
    // After the first drawing only an expose or a lost texture draws again.
    PresentRequest shown = frame;
    for (;;) {
        pacing_.show_while_idle(shown);
        shown.changed = false;
        if (loss_.deliver(sink)) return;

        std::optional<std::chrono::milliseconds> timeout;
        const bool watching = pacing_.watching_hidden_window();
        if (wake_at || watching) {
            const TimePoint t = now();
            if (wake_at && t >= *wake_at) return;
            TimePoint until = t + kHiddenCheck;
            if (wake_at && (!watching || *wake_at < until)) until = *wake_at;
            // Rounded up, so the wait never ends early.
            timeout = std::chrono::ceil<std::chrono::milliseconds>(until - t);
        }
        if (input_.wait(sink, timeout)) {
            loss_.deliver(sink);
            return;
        }
    }
}

void SdlHost::wake() {
    input_.wake();
}

}  // namespace platform::host::sdl
