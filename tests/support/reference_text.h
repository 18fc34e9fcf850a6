// Text in the small stroked font as the font's documented strokes give it,
// for the tests that expect labels: the Hershey simplex roman font file the
// library's font is made from, read here on its own, each glyph's strokes
// joined by the reference line at a third of the font's units, times the
// user's scale. Nothing of the library's own drawing is used.
#pragma once

#include <cstdint>
#include <string_view>

#include "support/image.h"

namespace testpat::testing {

// setusercharsize's factors: mult_x / div_x across, mult_y / div_y down.
struct TextScale {
    int mult_x = 1, div_x = 1, mult_y = 1, div_y = 1;
};

// `text` drawn on `picture` in `colour`, starting at x, with the tops of
// its capitals at y, each vertex at the nearest pixel (the scales the tests
// use never put one halfway).
Image reference_text(Image picture, int x, int y, std::string_view text, TextScale scale,
                     uint8_t colour);

}  // namespace testpat::testing
