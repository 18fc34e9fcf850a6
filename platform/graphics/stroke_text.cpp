#include "graphics/stroke_text.h"

#include "graphics/integer_math.h"
#include "graphics/line_raster.h"

namespace platform::graphics {

namespace {

// Font units to pixels, rounded to the nearest with halves upwards.
int to_pixels(int64_t units, int mult, int div, int units_per_pixel) {
    const int64_t denominator = int64_t{units_per_pixel} * div;
    return static_cast<int>(floor_div(2 * units * mult + denominator, 2 * denominator));
}

}  // namespace

void draw_stroked_text(const Canvas& canvas, const StrokeFont& font, TextScale scale, int x, int y,
                       std::string_view text, uint8_t colour) {
    const int per_pixel = font.units_per_pixel;
    int64_t pen = 0;  // font units from the left edge of the text
    for (const char c : text) {
        const StrokeGlyph* glyph = font.glyph(static_cast<unsigned char>(c));
        if (glyph == nullptr) continue;  // the font has no such character
        Point from;
        for (const StrokeVertex& v : font.strokes(*glyph)) {
            const Point to{
                x + to_pixels(pen + v.x - glyph->left, scale.mult_x, scale.div_x, per_pixel),
                y + to_pixels(v.y - font.cap_top, scale.mult_y, scale.div_y, per_pixel)};
            if (v.pen_down) draw_line(canvas, from.x, from.y, to.x, to.y, colour);
            from = to;
        }
        pen += glyph->right - glyph->left;
    }
}

}  // namespace platform::graphics
