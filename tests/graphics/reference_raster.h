// Reference geometry for the graphics tests, computed straight from the
// definitions rather than the way the library draws.
#pragma once

#include <vector>

namespace testpat::graphics_testing {

struct Pixel {
    int x;
    int y;
};

// Every pixel of the line from (x1, y1) to (x2, y2), uncropped, from the
// line equation: one pixel per column when the line is at most 45 degrees
// steep (else per row), in the row (column) nearest the exact line; a tie
// goes to the one farther from the start point.
std::vector<Pixel> reference_line(int x1, int y1, int x2, int y2);

// Whether the point lies inside the polygon by the even-odd rule. Only
// meaningful for points off the outline.
bool inside_polygon(const std::vector<Pixel>& polygon, double x, double y);

}  // namespace testpat::graphics_testing
