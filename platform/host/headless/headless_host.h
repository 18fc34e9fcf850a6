// The headless host: a display that exists only in memory, for tests and
// tools.
//
// Its clock is virtual: time moves only when the machine waits for a
// vertical blank or for input, one frame at a time, so "run 100 frames"
// takes no wall-clock time. Keys, Ctrl-Break and the window's close are
// scheduled on frame numbers: an event scheduled for frame n arrives when
// the n-th vertical blank has begun (frame 0: before the first). When the
// script has nothing more to deliver and the program waits for a key, or
// when the frame limit is reached, the host closes its window.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <span>

#include "host/host.h"

namespace platform::host {

class HeadlessHost final : public Host {
  public:
    // Called at every vertical blank with the frame number and the frame
    // then on the display.
    using Observer = std::function<void(uint64_t frame, const PresentRequest& shown)>;

    void type_at(uint64_t frame, console::BiosKey key);
    // Keys one frame apart, the first at `frame`; returns the frame after
    // the last.
    uint64_t type_from(uint64_t frame, std::span<const console::BiosKey> keys);
    uint64_t type_from(uint64_t frame, std::initializer_list<console::BiosKey> keys) {
        return type_from(frame, std::span(keys.begin(), keys.size()));
    }
    void ctrl_break_at(uint64_t frame);
    void close_at(uint64_t frame);
    void set_frame_limit(uint64_t frames) { frame_limit_ = frames; }
    // Whether the window closes as soon as the program waits for a key that
    // the script will never type (the default), or only at the frame limit.
    void close_when_script_ends(bool close) { close_when_script_ends_ = close; }
    void observe(Observer observer) { observer_ = std::move(observer); }
    // Keep the RGB picture of the latest changed presentation in last_frame(),
    // scanned as the SDL host scans it.
    void keep_last_frame(bool keep) { keep_last_frame_ = keep; }

    uint64_t frame() const { return frame_; }
    // Vertical blanks at which a changed picture was put on the display.
    uint64_t new_pictures() const { return new_pictures_; }
    const vga::Frame& last_frame() const { return last_frame_; }

    TimePoint now() override { return now_; }
    void sleep_until(TimePoint t) override;
    TimePoint present_at_vblank(const PresentRequest& frame) override;
    void poll_events(EventSink& sink) override;
    void wait_events(const PresentRequest& frame, EventSink& sink,
                     std::optional<TimePoint> wake_at) override;

  private:
    struct Event {
        enum class Kind : uint8_t { Key, CtrlBreak, Close } kind;
        uint64_t frame;
        console::BiosKey key;
    };

    void schedule(Event event);
    void next_vblank(const PresentRequest& frame);
    bool deliver_due(EventSink& sink);

    TimePoint now_{};
    uint64_t frame_ = 0;
    uint64_t frame_limit_ = 1'000'000;
    uint64_t new_pictures_ = 0;
    std::deque<Event> script_;
    Observer observer_;
    bool keep_last_frame_ = false;
    bool close_when_script_ends_ = true;
    vga::Frame last_frame_;
};

}  // namespace platform::host
