// The web host: the adapter's picture on an HTML canvas (web/page.js), in a
// browser tab.
//
// Pacing: one pass per animation frame, which is the display's refresh: a
// present waits for the next animation frame and draws the picture in it.
// A hidden tab gets no animation frames; the host then sleeps until the
// adapter's next vertical blank by the mode's own clock and draws nothing,
// as the SDL host does for a hidden window. Every wait gives control back to
// the browser (Asyncify), so nothing spins.
//
// Placement: by the SDL host's rule and code, on the canvas's backing store
// in device pixels; nearest-neighbour, never smoothed. The page may ask for
// the picture at its own resolution instead, one device pixel to a pixel.
//
// Keys: the page hands each key press over as KeyboardEvent.code and the
// shift states; it becomes what it means to the PC through the one key
// table (host/key_meaning.h). The page acts on the host's own keys and keeps
// from the browser every key the PC reports.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "console/pc_keyboard.h"
#include "host/host.h"
#include "host/key_meaning.h"
#include "vga/frame.h"

namespace platform::host::web {

class WebHost final : public Host {
  public:
    WebHost();
    ~WebHost() override;
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    TimePoint now() override;
    void sleep_until(TimePoint t) override;
    TimePoint present_at_vblank(const PresentRequest& frame) override;
    void poll_events(EventSink& sink) override;
    void wait_events(const PresentRequest& frame, EventSink& sink,
                     std::optional<TimePoint> wake_at) override;

    // A key pressed on the page; what it means, for the page to act on.
    KeyMeaning::Kind key_down(std::string_view code, console::ShiftState shifts, bool repeat);

    // Shows `picture`, a frame of `mode`, now: what the program left on the
    // screen when it ended.
    void show(const vga::Frame& picture, vga::Mode mode);

  private:
    // Scans the frame and makes it ready to draw.
    void prepare(const PresentRequest& frame);
    void wait_for_input(const PresentRequest& frame, EventSink& sink,
                        std::optional<TimePoint> wake_at);
    void draw_prepared();
    // Hands the keys over; `idle`: the program waits for one.
    bool deliver(EventSink& sink, bool idle);

    struct Event {
        bool ctrl_break = false;
        console::BiosKey key;
    };
    std::deque<Event> events_;
    vga::Frame scanned_;
    std::vector<uint32_t> rgba_;
    vga::Mode mode_ = vga::Mode::Text80x25;
    // Whether the canvas shows the latest frame handed to the host.
    bool canvas_current_ = false;
    uint64_t passes_ = 0;
};

}  // namespace platform::host::web
