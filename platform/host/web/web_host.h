// The web host: the adapter's picture on an HTML canvas (web/page.js), in a
// browser tab.
//
// Pacing: one pass per animation frame, which is the display's refresh: a
// present waits for the next animation frame and draws the picture in it.
// A hidden tab gets no animation frames and shows nothing: the host then
// sleeps until the tab is shown again, with no timer, and goes on from the
// mode's next vertical blank. Every wait gives control back to
// the browser (Asyncify), so nothing spins.
//
// Placement: by the same rule and code as the SDL host (host/placement.h,
// host/picture_scaler.h), on the canvas's backing store in device pixels;
// the canvas is handed the picture already scaled, so the browser never
// samples or smooths it. Only the part of the canvas that shows pixels
// changed since the last picture is scaled and drawn again: an animated
// figure's box, not the screen. Fill by default; the page may ask for another
// presentation, or for the picture at its own resolution, one device pixel
// to a pixel. Alt+S steps through fill, integer and stretch.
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
#include "host/menu_taps.h"
#include "host/picture_scaler.h"
#include "host/placement.h"
#include "host/presentation.h"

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

    // A key the page's controls typed, as the BIOS word it is.
    void type(console::BiosKey key);
    // A tap or click on the canvas at (x, y), in its pixels: on the menu's
    // screen, the keys that select or run the entry under it (host/
    // menu_taps.h). Gives how many keys that is.
    int tap(int x, int y);

    // Shows `frame` now: what the program left on the screen when it ended.
    void show(const PresentRequest& frame);

  private:
    // Scans and scales the frame to its place on the canvas as it is now.
    void prepare(const PresentRequest& frame);
    std::vector<Rect> changed_blocks(Size source);
    bool wants_drawing(const PresentRequest& frame);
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
    std::vector<console::BiosKey> start_keys_;
    Presentation presentation_ = Presentation::Fill;
    bool own_size_ = false;
    PictureScaler scaler_;
    Placement placement_;
    // The picture at its own size, as drawn last and as now, in canvas
    // bytes; the scaled picture on the canvas, and the part of it drawn
    // again this time.
    std::vector<uint32_t> previous_;
    std::vector<uint32_t> scanned_;
    std::vector<uint32_t> rgba_;
    std::vector<Rect> regions_;
    std::vector<uint8_t> columns_changed_;
    // The text screen of the last picture drawn, in text mode.
    const vga::TextMemory* text_ = nullptr;
    MenuTaps menu_taps_;
    bool whole_ = true;
    // Whether the canvas shows the latest frame handed to the host.
    bool canvas_current_ = false;
    uint64_t passes_ = 0;
};

}  // namespace platform::host::web
