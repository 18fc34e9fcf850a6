/*
 * Converts rectangles of source pixels into rectangles of screen pixels, with one Axis for each
 * direction. Rounding goes inwards for pixels that must show the source and outwards for pixels
 * that may, so the two results bracket the true edges.
 */
#include "screen_area.h"

namespace testpat::e2e {
namespace {

// Floor and ceiling of a / b for non-negative a and positive b.
int floor_div(int a, int b) {
    return a / b;
}
int ceil_div(int a, int b) {
    return (a + b - 1) / b;
}

// Source pixel s covers screen [at + s * screen / size,
// at + (s + 1) * screen / size).
struct Axis {
    int size;
    int at;
    int screen;
    // Rounding inwards can leave nothing: with 400 source rows on 480 screen rows, source row 1
    // covers 1.2 to 2.4, so the first row inside is 2 and the last is 1, an empty range, while the
    // touching range is 1 to 2.
    int first_inside(int s) const { return at + ceil_div(s * screen, size); }
    int last_inside(int s) const { return at + floor_div((s + 1) * screen, size) - 1; }
    int first_touching(int s) const { return at + floor_div(s * screen, size); }
    int last_touching(int s) const { return at + ceil_div((s + 1) * screen, size) - 1; }
};

}  // namespace

Rect surely_showing(Mode mode, Rect source, Geometry area) {
    const Axis x{mode.width, area.x, area.width};
    const Axis y{mode.height, area.y, area.height};
    return {x.first_inside(source.left), y.first_inside(source.top), x.last_inside(source.right),
            y.last_inside(source.bottom)};
}

Rect possibly_showing(Mode mode, Rect source, Geometry area) {
    const Axis x{mode.width, area.x, area.width};
    const Axis y{mode.height, area.y, area.height};
    return {x.first_touching(source.left), y.first_touching(source.top),
            x.last_touching(source.right), y.last_touching(source.bottom)};
}

Rect text_cells(int first_column, int last_column, int row) {
    return {(first_column - 1) * 9, (row - 1) * 16, last_column * 9 - 1, row * 16 - 1};
}

Rect text_rows(int first_row, int last_row) {
    return {0, (first_row - 1) * 16, kTextMode.width - 1, last_row * 16 - 1};
}

}  // namespace testpat::e2e
