// What the console host shows the picture on: a KMS display (kms_screen.h)
// or the firmware's framebuffer (framebuffer_screen.h).
//
// A screen has one or two buffers of the size of the mode it runs, 32-bit
// pixels 0x00RRGGBB. The host draws into the one not shown and flips it
// onto the screen; a screen that knows its vertical blanks flips there and
// reports each flip, and a vertical blank asked for, as an event with the
// blank's time. One that does not (a framebuffer, or a driver that only
// pretends) is paced by the host's clock.
#pragma once

#include <optional>
#include <string>

#include "host/placement.h"
#include "vga/retrace.h"
#include "vga/video_mode.h"

namespace platform::host::console_host {

struct Canvas {
    Rgb* pixels = nullptr;
    int pitch = 0;  // pixels from one row to the next
    Size size;
    int index = 0;  // which of the screen's buffers
};

class Screen {
  public:
    virtual ~Screen() = default;

    // The mode on the screen: its size, and how often it refreshes.
    virtual Size size() const = 0;
    virtual vga::Duration refresh_period() const = 0;
    // Whether its flips wait for the vertical blank and its events say when
    // the blank was.
    virtual bool reports_vblanks() const = 0;

    // The buffer to draw the next picture into; it stays the same until
    // the next flip or change of mode.
    virtual Canvas back_buffer() = 0;
    // Shows the back buffer, at the next vertical blank where the screen
    // knows it: the flip's event then says when. False when it cannot.
    virtual bool flip() = 0;
    // An event at the next vertical blank, with no new picture. False where
    // the screen cannot give one.
    virtual bool request_vblank() = 0;
    // Readable when an event has come; -1 for a screen without events.
    virtual int event_descriptor() const = 0;
    struct Events {
        std::optional<vga::TimePoint> vblank;  // of the latest one reported
        bool flipped = false;                  // the flip asked for is on the screen
    };
    virtual Events read_events() = 0;

    // The screen runs `mode`'s own VGA signal, or (nullopt) its own mode.
    // True when its size changed; a mode the display refuses is said once
    // on standard error, and the screen's own mode stays.
    virtual bool show_vga_mode(std::optional<vga::Mode> mode) = 0;
    // Whether it runs `mode`'s signal now: the picture covers it pixel for
    // pixel.
    virtual bool carries(vga::Mode mode) const = 0;
    // The picture goes to the next display, if there are several. True when
    // it moved.
    virtual bool next_display() = 0;

    // The console is switched away: the screen is given up to whoever
    // shows the other console. And back: taken again. False, with why(),
    // when it cannot be had again.
    virtual void release() = 0;
    virtual bool acquire() = 0;
    // Why the screen failed, one line for a person.
    virtual std::string why() const = 0;
};

}  // namespace platform::host::console_host
