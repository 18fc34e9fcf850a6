/*
 * Ties the mode, the text and pixel units, the palette and the retrace clock into one picture. A
 * mode set reconfigures them together. The blink phases come from a time and the frame period
 * alone, and picture_key folds mode, content, palette, page and phase into counters that a caller
 * can compare.
 */
#include "vga/adapter.h"

namespace platform::vga {

Adapter::Adapter() {
    set_mode(Mode::Text80x25);
}

void Adapter::set_mode(Mode mode) {
    mode_ = mode;
    const ModeTiming t = timing(mode);
    if (is_graphics(mode)) {
        pixels.configure(t.width, t.height, t.pages);
    } else {
        text.fill(Cell{' ', 0x07});
        text.set_cursor(0, 0);
        text.set_cursor_shape(TextMemory::kNormalCursor);
    }
    palette.reset();
    visible_page_ = 0;
    retrace.set_timing(t.frame_period, t.retrace_length);
    // Text and pixel memory count changes separately, so equal content counts could collide across
    // a mode change without this.
    ++mode_generation_;
}

void Adapter::set_visible_page(int page) {
    if (page < 0 || page >= timing(mode_).pages) return;
    visible_page_ = page;
}

namespace {
// The cursor toggles every 8 frames; blinking characters at half its rate.
constexpr int kCursorBlinkFrames = 8;
}  // namespace

BlinkState Adapter::blink_state(TimePoint t) const {
    const auto phases = t.time_since_epoch() / (kCursorBlinkFrames * retrace.frame_period());
    // Phases 0 to 3 give cursor on, off, on, off and characters on, on, off, off.
    return BlinkState{phases % 2 == 0, phases / 2 % 2 == 0};
}

TimePoint Adapter::next_blink_change(TimePoint t) const {
    const auto phase = kCursorBlinkFrames * retrace.frame_period();
    return TimePoint{(t.time_since_epoch() / phase + 1) * phase};
}

bool Adapter::picture_blinks() const {
    if (is_graphics(mode_)) return false;
    auto shows = [this](Cell c) {
        // Compares resolved colours, since two palette registers may hold the same one. Bit 7 is
        // blink, leaving three background bits.
        return palette.rgb(c.attribute & 0x0f) != palette.rgb((c.attribute >> 4) & 0x07);
    };
    const CursorShape shape = text.cursor_shape();
    if (shape.visible && shows(text.cell(text.cursor_column(), text.cursor_row()))) return true;
    for (int row = 0; row < TextMemory::kRows; ++row) {
        for (int column = 0; column < TextMemory::kColumns; ++column) {
            const Cell c = text.cell(column, row);
            if ((c.attribute & 0x80) && c.character != ' ' && c.character != 0 && shows(c))
                return true;
        }
    }
    return false;
}

PictureKey Adapter::picture_key(BlinkState blink) const {
    PictureKey key;
    key.mode_generation = mode_generation_;
    key.palette_generation = palette.generation();
    key.visible_page = visible_page_;
    if (is_graphics(mode_)) {
        key.content_generation = pixels.generation(visible_page_);
    } else {
        key.content_generation = text.generation();
        // A still picture keeps the default phases, so its key does not change with time.
        if (picture_blinks()) key.blink = blink;
    }
    return key;
}

}  // namespace platform::vga
