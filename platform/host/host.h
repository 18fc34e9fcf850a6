// What the machine needs from the outside world: a display to show the
// adapter's picture on at vertical blank, a clock, and input.
//
// Two hosts implement it: the SDL host (a real window or full screen) and the
// headless host (virtual clock, scripted keys) for tests and tools. Neither
// the adapter nor the program knows which one runs.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "console/keyboard.h"
#include "vga/adapter.h"

namespace platform::host {

using TimePoint = vga::TimePoint;
using Duration = vga::Duration;

// Where a host delivers what happened outside.
class EventSink {
  public:
    virtual void on_key(console::BiosKey key) = 0;
    virtual void on_ctrl_break() = 0;
    // The window was closed (or a headless script ran out): power off.
    virtual void on_close() = 0;
    // The display went away; `reason` is one line for a person.
    virtual void on_display_lost(const std::string& reason) = 0;

  protected:
    ~EventSink() = default;
};

// The picture to show: the adapter, the blink phases to draw it with, and
// whether it differs from the picture the host was given last.
struct Picture {
    const vga::Adapter& adapter;
    vga::BlinkState blink;
    bool changed;
};

class Host {
  public:
    virtual ~Host() = default;

    virtual TimePoint now() = 0;
    virtual void sleep_until(TimePoint t) = 0;

    // Shows `picture` when the display next begins a vertical blank and
    // returns at that moment, giving its time. A host that cannot follow the
    // display's blank waits for the next one of the adapter's retrace clock.
    // An unchanged picture may be left as it stands.
    virtual TimePoint present_at_vblank(const Picture& picture) = 0;

    // Hands everything that has happened to `sink`, without waiting.
    virtual void poll_events(EventSink& sink) = 0;

    // The program is idle (waiting for a key): shows `picture` now if it
    // changed, then sleeps until something reaches `sink` or `wake_at`
    // passes. Never spins.
    virtual void wait_events(const Picture& picture, EventSink& sink,
                             std::optional<TimePoint> wake_at) = 0;

    // Another thread (a signal watcher) wants the host to look at its
    // events: wake up a wait_events in progress. Must be thread-safe.
    virtual void wake() {}
};

}  // namespace platform::host
