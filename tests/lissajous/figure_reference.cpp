#include "figure_reference.h"

#include <bit>
#include <cmath>

#include "support/reference_raster.h"

namespace lissajous_test {

namespace {

// The double nearest 1.3 is exactly kMantissa / 2^52: its 52 stored
// fraction bits and the implicit leading one, exponent 0.
constexpr uint64_t kBits = std::bit_cast<uint64_t>(1.3);
static_assert(kBits >> 52 == 1023, "1.3 lies in [1, 2): sign 0, unbiased exponent 0");
constexpr int64_t kMantissa =
    static_cast<int64_t>((kBits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52));

// trunc(1.3 q + centre), exactly: the value is (q kMantissa + centre 2^52) /
// 2^52, whose numerator fits easily in 64 bits for |q| < 2^9.
int scaled(int q, int centre) {
    const int64_t numerator = q * kMantissa + (int64_t{centre} << 52);
    const int64_t magnitude = (numerator < 0 ? -numerator : numerator) >> 52;
    return static_cast<int>(numerator < 0 ? -magnitude : magnitude);
}

Table make_line_table() {
    Table table{};
    const double rads = 3.14159 / 256;
    for (int n = 0; n < 512; ++n) {
        const double angle = n * rads;
        table[n] =
            static_cast<int16_t>(std::trunc(32000 * std::sin(static_cast<long double>(angle))));
    }
    return table;
}

Table make_point_table() {
    Table table{};
    for (int n = 0; n < 512; ++n) {
        const double angle = n * 0.703125 * 3.14159 / 180;
        table[n] =
            static_cast<int16_t>(std::trunc(125 * std::sin(static_cast<long double>(angle))));
    }
    return table;
}

void plot(Page& page, int x, int y, uint8_t colour) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) page[y * kWidth + x] = colour;
}

struct Point {
    int x;
    int y;
};

// Point i of the figure: which table entries drive the two axes.
Point figure_point(const Figure& f, int i) {
    const int phased = f.bscale * i + f.p;
    if (f.pattern == Pattern::Lines) {
        const Table& t = line_table();
        if (f.bscale > 0) return {line_x(t[i & 511]), line_y(t[phased & 511])};
        return {line_x(t[(-f.bscale * i + f.p) & 511]), line_y(t[i & 511])};
    }
    const Table& t = point_table();
    if (f.bscale > 0) return {point_x(t[i & 511]), point_y(t[phased & 511])};
    return {point_x(t[phased & 511]), point_y(t[i & 511])};
}

}  // namespace

const Table& line_table() {
    static const Table table = make_line_table();
    return table;
}

const Table& point_table() {
    static const Table table = make_point_table();
    return table;
}

int line_x(int w) {
    return scaled(w / 256, 320);
}
int line_y(int w) {
    return scaled(w / 350, 180);
}

int point_x(int w) {
    return static_cast<int>(std::floor(3.0 * w / 2.0)) + 320;
}
int point_y(int w) {
    return w + 180;
}

Page draw_figure(const Figure& figure) {
    Page page(kWidth * kHeight, 0);
    if (figure.pattern == Pattern::Points) {
        for (int i = 0; i < 512; ++i) {
            const Point at = figure_point(figure, i);
            plot(page, at.x, at.y, figure.colour);
        }
        return page;
    }
    // A closed chain: a zero-length segment at point 0, then 512 segments
    // back round to it.
    Point from = figure_point(figure, 0);
    for (int i = 0; i <= 512; ++i) {
        const Point to = figure_point(figure, i);
        testpat::testing::for_each_line_pixel(
            from.x, from.y, to.x, to.y, [&](int x, int y) { plot(page, x, y, figure.colour); });
        from = to;
    }
    return page;
}

}  // namespace lissajous_test
