// The virtual VGA adapter: one object per machine, owning one unit per job.
//
//   text      80x25 character/attribute cells and the hardware cursor
//   pixels    pixel pages of the graphics modes
//   palette   the 16 palette registers
//   retrace   the vertical-retrace clock of status register 1
//   status    input status register 1 itself, with its poll rule
//
// The adapter stores colour indices only; scan-out (scanout.h) turns the
// visible picture into RGB. It knows nothing of any host.
#pragma once

#include <cstdint>

#include "vga/input_status.h"
#include "vga/palette.h"
#include "vga/pixel_memory.h"
#include "vga/retrace.h"
#include "vga/text_memory.h"
#include "vga/video_mode.h"

namespace platform::vga {

// Blink phases of the text picture at some moment.
struct BlinkState {
    bool cursor_on = true;      // the cursor toggles every 8 frames
    bool characters_on = true;  // attribute-blink characters every 16
    bool operator==(const BlinkState&) const = default;
};

// Everything the visible picture depends on, as counters: two equal keys
// mean the same picture.
struct PictureKey {
    uint64_t mode_generation = 0;
    uint64_t content_generation = 0;
    uint64_t palette_generation = 0;
    int visible_page = 0;
    BlinkState blink;
    bool operator==(const PictureKey&) const = default;
};

class Adapter {
  public:
    // Power-on: text mode, blank light grey on black, cursor at the top left.
    Adapter();

    Mode mode() const { return mode_; }
    // A BIOS mode set: the new mode's memory is cleared (text to light-grey
    // blanks with the normal cursor at 0,0; pixels to colour 0 with page 0
    // shown), the palette reset, the retrace clock retimed.
    void set_mode(Mode mode);

    int visible_page() const { return visible_page_; }
    void set_visible_page(int page);

    // The blink phases at `t`, counted in the current mode's frames.
    BlinkState blink_state(TimePoint t) const;
    // The first moment after `t` when the blink phases change.
    TimePoint next_blink_change(TimePoint t) const;
    // Whether blink phases change the visible picture at all now.
    bool picture_blinks() const;
    PictureKey picture_key(BlinkState blink) const;

    TextMemory text;
    PixelMemory pixels;
    Palette palette;
    RetraceClock retrace;
    InputStatus1 status;

  private:
    Mode mode_ = Mode::Text80x25;
    int visible_page_ = 0;
    uint64_t mode_generation_ = 0;
};

}  // namespace platform::vga
