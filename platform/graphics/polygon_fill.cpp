#include "graphics/polygon_fill.h"

#include <algorithm>

#include "graphics/integer_math.h"

namespace platform::graphics {

void PolygonFiller::fill(const Canvas& canvas, std::span<const Point> points, uint8_t colour) {
    if (canvas.empty() || points.size() < 3) return;

    // Horizontal edges cross no row's centre line and drop out.
    edges_.clear();
    int64_t top = INT64_MAX;
    int64_t bottom = INT64_MIN;
    for (size_t i = 0; i < points.size(); ++i) {
        const Point a = points[i];
        const Point b = points[(i + 1) % points.size()];
        if (a.y == b.y) continue;
        const Point upper = a.y < b.y ? a : b;
        const Point lower = a.y < b.y ? b : a;
        edges_.push_back({upper.x, upper.y, lower.y, int64_t{lower.x} - upper.x});
        top = std::min<int64_t>(top, upper.y);
        bottom = std::max<int64_t>(bottom, lower.y);
    }
    if (edges_.empty()) return;
    std::sort(edges_.begin(), edges_.end(),
              [](const Edge& a, const Edge& b) { return a.y_top < b.y_top; });

    const int64_t first_row = std::max<int64_t>(top, 0);
    const int64_t last_row = std::min<int64_t>(bottom - 1, canvas.height - 1);
    for (int64_t y = first_row; y <= last_row; ++y) {
        // Each crossing as the first column whose centre is at or right of
        // it: spans run from one such column up to, not including, the next.
        crossings_.clear();
        for (const Edge& e : edges_) {
            if (e.y_top > y) break;
            if (y >= e.y_bottom) continue;
            crossings_.push_back(e.x_top + ceil_div((y - e.y_top) * e.run, e.y_bottom - e.y_top));
        }
        std::sort(crossings_.begin(), crossings_.end());
        uint8_t* const row = canvas.row(static_cast<int>(y));
        for (size_t i = 0; i + 1 < crossings_.size(); i += 2) {
            const int64_t left = std::max<int64_t>(crossings_[i], 0);
            const int64_t right = std::min<int64_t>(crossings_[i + 1], canvas.width);
            if (left < right) std::fill(row + left, row + right, colour);
        }
    }
}

}  // namespace platform::graphics
