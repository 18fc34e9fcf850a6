// What the machine needs from the outside world: a display to show the
// picture on at vertical blank, a clock, and input.
//
// A host is handed a frame to show, never the adapter: the picture's size
// and kind for placing it, a way to scan it into a buffer the host owns, the
// adapter's schedule of vertical blanks, and the two facts a trace records.
// The hosts: SDL (a real window or full screen), headless (virtual clock,
// scripted keys) for tests and tools. Neither the adapter nor the program
// knows which one runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/bios_keys.h"
#include "vga/frame.h"
#include "vga/palette.h"
#include "vga/retrace.h"
#include "vga/scanout.h"
#include "vga/text_memory.h"
#include "vga/video_mode.h"

namespace platform::host {

using vga::BlankSchedule;
using vga::Duration;
using vga::PixelFormat;
using vga::Rgb;
using vga::TextCellWidth;
using vga::TimePoint;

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

// The picture a mode sends: its size at the mode's own resolution, which is
// what placing it needs.
struct PictureShape {
    vga::Mode mode = vga::Mode::Text80x25;
    int width = 720;  // text mode scanned with nine-dot cells
    int height = 400;
    bool operator==(const PictureShape&) const = default;

    static PictureShape of(vga::Mode mode) {
        const vga::ModeTiming t = vga::timing(mode);
        return {mode, t.width, t.height};
    }
    // The width scanned with `cells` (only text mode has cells); a picture
    // too narrow for nine-dot cells drops their ninth column first.
    int width_with(TextCellWidth cells) const {
        return !vga::is_graphics(mode) && cells == TextCellWidth::Eight ? width / 9 * 8 : width;
    }
};

// The machine's side of a frame: turns the picture into pixels on demand.
class PictureScanner {
  public:
    // Writes the shape's width_with(cells) x height pixels, rows `pitch`
    // apart, laid out as `format` says.
    virtual void scan_into(Rgb* pixels, int pitch, TextCellWidth cells,
                           PixelFormat format) const = 0;

  protected:
    ~PictureScanner() = default;
};

// One frame handed to a host.
struct PresentRequest {
    PictureShape shape;
    // Whether it differs from the frame the host was handed last.
    bool changed = true;
    BlankSchedule blanks;
    // For traces: the EGA colour that palette register 0, the background,
    // holds.
    uint8_t background_colour = 0;

    const PictureScanner* scanner = nullptr;
    // In text mode, the cells on the screen, for a host that reads the
    // screen as a person does (where a tap lands on the menu); else null.
    const vga::TextMemory* text = nullptr;
    void scan_into(Rgb* pixels, int pitch, TextCellWidth cells = TextCellWidth::Nine,
                   PixelFormat format = PixelFormat::Xrgb) const {
        scanner->scan_into(pixels, pitch, cells, format);
    }
    // The whole picture at the mode's own resolution.
    void scan_into(vga::Frame& picture) const {
        picture.resize(shape.width, shape.height);
        scan_into(picture.pixels.data(), shape.width);
    }
};

class Host {
  public:
    virtual ~Host() = default;

    virtual TimePoint now() = 0;
    virtual void sleep_until(TimePoint t) = 0;

    // Shows `frame` when the display next begins a vertical blank and
    // returns at that moment, giving its time. A host that cannot follow the
    // display's blank waits for the adapter's next one. An unchanged frame
    // may be left as it stands.
    virtual TimePoint present_at_vblank(const PresentRequest& frame) = 0;

    // Hands everything that has happened to `sink`, without waiting.
    virtual void poll_events(EventSink& sink) = 0;

    // The program is idle (waiting for a key): shows `frame` now if it
    // changed, then sleeps until something reaches `sink` or `wake_at`
    // passes. Never spins.
    virtual void wait_events(const PresentRequest& frame, EventSink& sink,
                             std::optional<TimePoint> wake_at) = 0;

    // Another thread (a signal watcher) wants the host to look at its
    // events: wake up a wait_events in progress. Must be thread-safe.
    virtual void wake() {}
};

}  // namespace platform::host
