// What the two Lissajous figures must look like, worked out independently of
// the program: the sine tables from a long double sine, the coordinate
// mappings in exact integer arithmetic, and the figures drawn from them with
// the tests' reference line into a 640x350 picture of colour indices.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace lissajous_test {

inline constexpr int kWidth = 640;
inline constexpr int kHeight = 350;

using Table = std::array<int16_t, 512>;
// One page of the 640x350 mode, rows top to bottom.
using Page = std::vector<uint8_t>;

// Entry n: trunc(32000 sin(n * 3.14159/256)).
const Table& line_table();
// Entry n: trunc(125 sin(n * 0.703125 * 3.14159/180)).
const Table& point_table();

// Pattern 1: trunc(1.3 * q + 320) and trunc(1.3 * q + 180) with q = w/256
// and w/350 truncated, 1.3 being the double nearest it.
int line_x(int w);
int line_y(int w);
// Pattern 2: floor(3w/2) + 320 and w + 180.
int point_x(int w);
int point_y(int w);

enum class Pattern { Lines, Points };

// One frame of a figure: the pattern, the frequency multiplier, the phase
// offset p (0-511, in table steps) and the figure colour.
struct Figure {
    Pattern pattern = Pattern::Lines;
    int bscale = 1;
    int p = 0;
    uint8_t colour = 2;
};

// The figure on an otherwise blank page.
Page draw_figure(const Figure& figure);

}  // namespace lissajous_test
