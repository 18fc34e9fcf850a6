/*
 * Plays a script of events against a frame counter that moves only in next_vblank, the step
 * presenting and waiting share. deliver_due hands over what is due by the current frame;
 * wait_events alternates it with blanks until something is delivered, the wake time comes first or
 * the script is over. The clock can also move alone, in a sleep or an early wake, and no frame is
 * counted then.
 */
#include "host/headless/headless_host.h"

#include <algorithm>

namespace platform::host {

void HeadlessHost::schedule(Event event) {
    // Stable: events of one frame arrive in the order they were scheduled.
    auto at = std::upper_bound(script_.begin(), script_.end(), event.frame,
                               [](uint64_t frame, const Event& e) { return frame < e.frame; });
    // Keeps script_ sorted by frame, which lets deliver_due look only at its front.
    script_.insert(at, event);
}

void HeadlessHost::type_at(uint64_t frame, console::BiosKey key) {
    schedule({Event::Kind::Key, frame, key});
}

uint64_t HeadlessHost::type_from(uint64_t frame, std::span<const console::BiosKey> keys) {
    for (const auto key : keys)
        type_at(frame++, key);
    return frame;
}

void HeadlessHost::ctrl_break_at(uint64_t frame) {
    schedule({Event::Kind::CtrlBreak, frame, {}});
}
void HeadlessHost::close_at(uint64_t frame) {
    schedule({Event::Kind::Close, frame, {}});
}

void HeadlessHost::sleep_until(TimePoint t) {
    // A time already past leaves the clock alone, so it never runs backwards.
    now_ = std::max(now_, t);
}

void HeadlessHost::next_vblank(const PresentRequest& frame) {
    now_ = frame.blanks.next_after(now_);
    ++frame_;
    if (frame.changed) {
        ++new_pictures_;
        if (keep_last_frame_) frame.scan_into(last_frame_);
    }
    if (observer_) observer_(frame_, frame);
}

TimePoint HeadlessHost::present_at_vblank(const PresentRequest& frame) {
    next_vblank(frame);
    return now_;
}

bool HeadlessHost::deliver_due(EventSink& sink) {
    bool delivered = false;
    while (!script_.empty() && script_.front().frame <= frame_) {
        // Copied and popped before the sink is called, so a callback that schedules more events
        // finds the script consistent.
        const Event event = script_.front();
        script_.pop_front();
        delivered = true;
        switch (event.kind) {
            case Event::Kind::Key:
                sink.on_key(event.key);
                break;
            case Event::Kind::CtrlBreak:
                sink.on_ctrl_break();
                break;
            case Event::Kind::Close:
                sink.on_close();
                break;
        }
    }
    // frame_ never falls, so from the limit on every call closes again and wait_events returns at
    // once.
    if (frame_ >= frame_limit_) {
        sink.on_close();
        delivered = true;
    }
    return delivered;
}

void HeadlessHost::poll_events(EventSink& sink) {
    deliver_due(sink);
}

void HeadlessHost::wait_events(const PresentRequest& frame, EventSink& sink,
                               std::optional<TimePoint> wake_at) {
    // A copy, so its changed flag can be cleared after the first blank: a picture waited on for
    // ten frames counts once in new_pictures_.
    PresentRequest shown = frame;
    for (;;) {
        if (deliver_due(sink)) return;
        if (script_.empty() && close_when_script_ends_) {
            sink.on_close();  // no key will ever come: the script is over
            return;
        }
        const TimePoint vblank = frame.blanks.next_after(now_);
        // Waking before the blank moves the clock but counts no frame.
        if (wake_at && *wake_at < vblank) {
            now_ = std::max(now_, *wake_at);
            return;
        }
        next_vblank(shown);
        shown.changed = false;
    }
}

}  // namespace platform::host
