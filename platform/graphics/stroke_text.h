// Horizontal text in a stroked font.
//
// The text is left-justified at x with the top of the capitals at y. Glyphs
// follow one another by their cell widths, counted in font units from the
// left edge of the text, and every vertex is rounded to the nearest pixel
// (halves down and to the right) only once it is placed, so spacing does not
// drift and the same string always gives the same pixels.
#pragma once

#include <cstdint>
#include <string_view>

#include "graphics/canvas.h"
#include "graphics/stroke_font.h"

namespace platform::graphics {

// The font's own size times mult_x/div_x across and mult_y/div_y down;
// divisors are positive.
struct TextScale {
    int mult_x = 1;
    int div_x = 1;
    int mult_y = 1;
    int div_y = 1;
    bool operator==(const TextScale&) const = default;
};

void draw_stroked_text(const Canvas& canvas, const StrokeFont& font, TextScale scale, int x, int y,
                       std::string_view text, uint8_t colour);

}  // namespace platform::graphics
