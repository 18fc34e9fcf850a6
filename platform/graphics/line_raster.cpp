#include "graphics/line_raster.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "graphics/integer_math.h"

namespace platform::graphics {

namespace {

// The steps of a line whose minor-axis offset lies within [lo, hi]. The
// offset of step i is floor((2*i*rise + length) / (2*length)), which never
// decreases with i, so the steps form one interval.
struct StepRange {
    int64_t first;
    int64_t last;
};

StepRange steps_with_offset_in(int64_t length, int64_t rise, int64_t lo, int64_t hi) {
    if (rise == 0) return lo <= 0 && 0 <= hi ? StepRange{0, length} : StepRange{1, 0};
    // offset(i) >= lo  <=>  2*i*rise + length >= 2*lo*length
    // offset(i) <= hi  <=>  2*i*rise + length <  2*(hi+1)*length
    return {ceil_div((2 * lo - 1) * length, 2 * rise),
            ceil_div((2 * hi + 1) * length, 2 * rise) - 1};
}

// The steps whose coordinate start + sign*i lies in [0, size).
StepRange steps_inside(int64_t start, int sign, int64_t size) {
    return sign > 0 ? StepRange{-start, size - 1 - start} : StepRange{start - (size - 1), start};
}

void draw_horizontal(const Canvas& canvas, int x1, int x2, int y, uint8_t colour) {
    if (y < 0 || y >= canvas.height) return;
    const int left = std::max(std::min(x1, x2), 0);
    const int right = std::min(std::max(x1, x2), canvas.width - 1);
    if (left > right) return;
    uint8_t* row = canvas.row(y);
    std::fill(row + left, row + right + 1, colour);
}

}  // namespace

void draw_line(const Canvas& canvas, int x1, int y1, int x2, int y2, uint8_t colour) {
    if (canvas.empty()) return;
    if (y1 == y2) return draw_horizontal(canvas, x1, x2, y1, colour);

    const int64_t dx = int64_t{x2} - x1;
    const int64_t dy = int64_t{y2} - y1;
    const bool x_major = std::llabs(dx) >= std::llabs(dy);
    const int64_t length = x_major ? std::llabs(dx) : std::llabs(dy);
    const int64_t rise = x_major ? std::llabs(dy) : std::llabs(dx);
    const int major_sign = (x_major ? dx : dy) < 0 ? -1 : 1;
    const int minor_sign = (x_major ? dy : dx) < 0 ? -1 : 1;
    const int64_t major_start = x_major ? x1 : y1;
    const int64_t minor_start = x_major ? y1 : x1;
    const int64_t major_size = x_major ? canvas.width : canvas.height;
    const int64_t minor_size = x_major ? canvas.height : canvas.width;

    // Steps on the canvas along both axes, within the line's own 0..length.
    const StepRange along = steps_inside(major_start, major_sign, major_size);
    const StepRange across_offsets = steps_inside(minor_start, minor_sign, minor_size);
    const StepRange across =
        steps_with_offset_in(length, rise, across_offsets.first, across_offsets.last);
    const int64_t first = std::max({int64_t{0}, along.first, across.first});
    const int64_t last = std::min({length, along.last, across.last});
    if (first > last) return;

    // Bresenham from the first visible step, its error term taken from the
    // exact offset there: remainder in [0, 2*length).
    const int64_t numerator = 2 * first * rise + length;
    const int64_t offset = floor_div(numerator, 2 * length);
    int64_t remainder = numerator - offset * 2 * length;
    const int64_t x =
        x_major ? major_start + major_sign * first : minor_start + minor_sign * offset;
    const int64_t y =
        x_major ? minor_start + minor_sign * offset : major_start + major_sign * first;

    const ptrdiff_t width = canvas.width;
    const ptrdiff_t major_step = x_major ? major_sign : major_sign * width;
    const ptrdiff_t minor_step = x_major ? minor_sign * width : minor_sign;
    uint8_t* const pixels = canvas.pixels.data();
    ptrdiff_t at = static_cast<ptrdiff_t>(y) * width + static_cast<ptrdiff_t>(x);
    const int64_t twice_rise = 2 * rise;
    const int64_t twice_length = 2 * length;
    for (int64_t i = first; i <= last; ++i) {
        pixels[at] = colour;
        at += major_step;
        remainder += twice_rise;
        if (remainder >= twice_length) {
            remainder -= twice_length;
            at += minor_step;
        }
    }
}

}  // namespace platform::graphics
