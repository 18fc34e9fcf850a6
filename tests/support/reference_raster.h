// Reference geometry for the picture tests, computed straight from the
// definitions rather than the way the library draws: the one line
// rasteriser every test that expects a line uses.
#pragma once

#include <cstdlib>
#include <vector>

namespace testpat::testing {

struct Pixel {
    int x;
    int y;
};

namespace raster_detail {
// The integer nearest to the exact offset n/d (d > 0), a half going away
// from zero, i.e. away from the line's start.
inline long long nearest(long long n, long long d) {
    const long long magnitude = std::llabs(n);
    long long q = magnitude / d;
    if (2 * (magnitude % d) >= d) ++q;
    return n < 0 ? -q : q;
}
}  // namespace raster_detail

// Calls plot(x, y) for every pixel of the line from (x1, y1) to (x2, y2),
// uncropped, from the start to the end, from the line equation: one pixel
// per column when the line is at most 45 degrees steep (else per row), in
// the row (column) nearest the exact line; a tie goes to the one farther
// from the start point. A line of length 0 is its one point.
template <typename Plot>
void for_each_line_pixel(int x1, int y1, int x2, int y2, Plot&& plot) {
    using raster_detail::nearest;
    const long long dx = x2 - x1;
    const long long dy = y2 - y1;
    if (std::llabs(dx) >= std::llabs(dy)) {
        // y = y1 + (x - x1) * dy / dx, rounded
        const int step = dx < 0 ? -1 : 1;
        const long long run = dx == 0 ? 1 : std::llabs(dx);
        for (long long x = x1;; x += step) {
            plot(static_cast<int>(x), static_cast<int>(y1 + nearest((x - x1) * dy * step, run)));
            if (x == x2) break;
        }
    } else {
        // x = x1 + (y - y1) * dx / dy, rounded
        const int step = dy < 0 ? -1 : 1;
        for (long long y = y1;; y += step) {
            plot(static_cast<int>(x1 + nearest((y - y1) * dx * step, std::llabs(dy))),
                 static_cast<int>(y));
            if (y == y2) break;
        }
    }
}

// The same pixels, in order.
std::vector<Pixel> reference_line(int x1, int y1, int x2, int y2);

// Whether the point lies inside the polygon by the even-odd rule. Only
// meaningful for points off the outline.
bool inside_polygon(const std::vector<Pixel>& polygon, double x, double y);

}  // namespace testpat::testing
