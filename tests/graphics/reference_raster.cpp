#include "reference_raster.h"

#include <algorithm>
#include <cstdlib>

namespace testpat::graphics_testing {

namespace {

// The integer nearest to the exact offset n/d (d > 0), a half going away
// from zero, i.e. away from the line's start.
long long nearest(long long n, long long d) {
    const long long magnitude = std::llabs(n);
    long long q = magnitude / d;
    if (2 * (magnitude % d) >= d) ++q;
    return n < 0 ? -q : q;
}

}  // namespace

std::vector<Pixel> reference_line(int x1, int y1, int x2, int y2) {
    const long long dx = x2 - x1;
    const long long dy = y2 - y1;
    std::vector<Pixel> pixels;
    if (std::llabs(dx) >= std::llabs(dy)) {
        // y = y1 + (x - x1) * dy / dx, rounded
        const int step = dx < 0 ? -1 : 1;
        const long long run = std::max(std::llabs(dx), 1LL);  // a point is a line of length 0
        for (long long x = x1;; x += step) {
            const long long y = y1 + nearest((x - x1) * dy * step, run);
            pixels.push_back({static_cast<int>(x), static_cast<int>(y)});
            if (x == x2) break;
        }
    } else {
        // x = x1 + (y - y1) * dx / dy, rounded
        const int step = dy < 0 ? -1 : 1;
        for (long long y = y1;; y += step) {
            const long long x = x1 + nearest((y - y1) * dx * step, std::llabs(dy));
            pixels.push_back({static_cast<int>(x), static_cast<int>(y)});
            if (y == y2) break;
        }
    }
    return pixels;
}

bool inside_polygon(const std::vector<Pixel>& polygon, double x, double y) {
    bool inside = false;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Pixel a = polygon[i];
        const Pixel b = polygon[(i + 1) % polygon.size()];
        if ((a.y > y) == (b.y > y)) continue;
        const double crossing = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (x < crossing) inside = !inside;
    }
    return inside;
}

}  // namespace testpat::graphics_testing
