// Scanline fill of the interior of a polygon.
//
// Pixel centres sit on integer coordinates. A pixel is inside when a ray from
// its centre crosses the outline an odd number of times (even-odd rule); a
// centre exactly on a left or top edge counts as inside, on a right or
// bottom edge as outside, so polygons that share an edge never both claim
// its pixels. An axis-aligned box from (x0, y0) to (x1, y1) thus fills
// columns x0..x1-1 and rows y0..y1-1; its outline completes it. Any
// polygon, concave or self-crossing, anywhere in 16-bit space, is clipped
// to the canvas.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "graphics/canvas.h"

namespace platform::graphics {

class PolygonFiller {
  public:
    // The polygon is closed: the last point joins the first.
    void fill(const Canvas& canvas, std::span<const Point> points, uint8_t colour);

  private:
    struct Edge {
        int64_t x_top, y_top;  // upper end point
        int64_t y_bottom;      // rows y_top <= y < y_bottom cross the edge
        int64_t run;           // x_bottom - x_top
    };

    // Kept between calls so filling does not allocate once warmed up.
    std::vector<Edge> edges_;
    std::vector<int64_t> crossings_;
};

}  // namespace platform::graphics
