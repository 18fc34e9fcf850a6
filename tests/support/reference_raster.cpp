/*
 * Collects the pixels of the header's line template into a list, and tests points against a
 * polygon by counting the edges to their right.
 */
#include "support/reference_raster.h"

namespace testpat::testing {

std::vector<Pixel> reference_line(int x1, int y1, int x2, int y2) {
    std::vector<Pixel> pixels;
    for_each_line_pixel(x1, y1, x2, y2, [&](int x, int y) { pixels.push_back({x, y}); });
    return pixels;
}

bool inside_polygon(const std::vector<Pixel>& polygon, double x, double y) {
    bool inside = false;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Pixel a = polygon[i];
        const Pixel b = polygon[(i + 1) % polygon.size()];
        // A vertex exactly at y counts as not above it, so an edge pair meeting there is not
        // miscounted. Horizontal edges are skipped too, which keeps the division below from
        // dividing by zero.
        if ((a.y > y) == (b.y > y)) continue;
        const double crossing = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (x < crossing) inside = !inside;
    }
    return inside;
}

}  // namespace testpat::testing
