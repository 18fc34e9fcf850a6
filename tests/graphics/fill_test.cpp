/*
 * Checks fillpoly pixel by pixel on a 640x480 page. The fixture paints a backdrop and sets the
 * colours, a test draws through fill, and the page is compared with what the shape's definition
 * demands. Expected images are built without fillpoly, from plain rectangles or from reference
 * lines and a point-in-polygon test.
 */
#include <graphics.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "graphics_fixture.h"
#include "support/reference_raster.h"

namespace testpat::graphics_testing {
namespace {

// The three differ from one another and from 0, the colour an empty fill paints, so a wrong pixel
// shows which part went wrong.
constexpr uint8_t kFill = 4;
constexpr uint8_t kOutline = 14;
constexpr uint8_t kBackdrop = 1;

class FillTest : public GraphicsTest {
  protected:
    void SetUp() override {
        // Has to come first, as initgraph sets the drawing colour and fill style back to their
        // defaults.
        enter(VGAHI);
        // A backdrop that is neither colour shows what the fill left alone.
        adapter.pixels.fill(0, kBackdrop);
        setcolor(kOutline);
        setfillstyle(SOLID_FILL, kFill);
    }
    // Flattens the points to x, y pairs and passes the number of points, not of values: 5 points
    // make 10 values. Coordinates have to fit in 16 bits.
    void fill(const std::vector<Pixel>& polygon) {
        std::vector<int16_t> xy;
        for (const Pixel p : polygon) {
            xy.push_back(static_cast<int16_t>(p.x));
            xy.push_back(static_cast<int16_t>(p.y));
        }
        fillpoly(static_cast<int16_t>(polygon.size()), xy.data());
    }
};

struct Box {
    int x, y, w, h;
};

TEST_F(FillTest, BoxCoversItsInclusiveRectangleWithTheOutlineOnItsEdges) {
    const Box boxes[] = {
        {40, 390, 150, 40},  {0, 0, 92, 360},    {547, 360, 92, 30}, {602, 0, 50, 320},
        {330, 391, 110, 90}, {-20, -10, 30, 15}, {7, 8, 1, 1},       {300, 200, 0, 25},
        {300, 200, 25, 0},   {10, 10, 0, 0},
    };
    for (const Box& b : boxes) {
        adapter.pixels.fill(0, kBackdrop);
        // As the colour charts build a box: four corners and the first again.
        fill({{b.x, b.y}, {b.x + b.w, b.y}, {b.x + b.w, b.y + b.h}, {b.x, b.y + b.h}, {b.x, b.y}});
        Image expected(640, 480, kBackdrop);
        // Both ends are included, so a width of 150 from x 40 covers the 151 columns 40 to 190.
        // The box 7, 8, 1, 1 is four pixels of pure outline, and 10, 10, 0, 0 is a single one.
        // Boxes past the screen's edge pass coordinates that the image has to ignore.
        for (int y = b.y; y <= b.y + b.h; ++y) {
            for (int x = b.x; x <= b.x + b.w; ++x) {
                const bool edge = x == b.x || x == b.x + b.w || y == b.y || y == b.y + b.h;
                expected.set(x, y, edge ? kOutline : kFill);
            }
        }
        EXPECT_EQ(first_difference(expected, page(0)), "")
            << "box " << b.x << ", " << b.y << ", " << b.w << ", " << b.h;
    }
}

TEST_F(FillTest, OneColourBoxIsSolidUpToItsEdges) {
    setcolor(5);
    setfillstyle(SOLID_FILL, 5);
    fill({{100, 100}, {150, 100}, {150, 140}, {100, 140}, {100, 100}});
    // Goes one pixel beyond the box on each side, so a fill that spills over its edge is caught
    // too.
    for (int y = 99; y <= 141; ++y) {
        for (int x = 99; x <= 151; ++x) {
            const bool in_box = x >= 100 && x <= 150 && y >= 100 && y <= 140;
            ASSERT_EQ(adapter.pixels.get(0, x, y), in_box ? 5 : kBackdrop) << x << ", " << y;
        }
    }
}

// Any polygon: the outline is the reference lines of its edges, closed, and
// every other pixel is filled exactly when its centre is inside.
TEST_F(FillTest, PolygonsFillTheirInteriorByTheEvenOddRule) {
    const std::vector<std::vector<Pixel>> polygons = {
        {{100, 50}, {400, 300}, {20, 420}},                                    // triangle
        {{50, 50}, {300, 50}, {300, 300}, {175, 120}, {50, 300}},              // concave
        {{320, 20}, {420, 400}, {150, 160}, {490, 160}, {220, 400}},           // star
        {{-300, -200}, {900, 240}, {-100, 700}},                               // beyond the edges
        {{-32768, -32768}, {32767, -32768}, {32767, 32767}, {-32768, 32767}},  // all around
        {{600, 470}, {32767, 10}, {-32768, 32767}},
        {{10, 10}, {200, 10}, {200, 200}, {10, 200}, {10, 10}},  // explicitly closed
        {{100, 300}, {200, 300}, {200, 300}, {150, 300}},        // no area
    };
    for (const auto& polygon : polygons) {
        adapter.pixels.fill(0, kBackdrop);
        fill(polygon);
        Image outline(640, 480, 0);
        for (size_t i = 0; i < polygon.size(); ++i) {
            const Pixel a = polygon[i];
            // The modulo closes the polygon: the last point joins the first. Where the list
            // already repeats the first point, this edge is a single pixel.
            const Pixel b = polygon[(i + 1) % polygon.size()];
            for (const Pixel p : reference_line(a.x, a.y, b.x, b.y))
                outline.set(p.x, p.y, 1);
        }
        Image expected(640, 480);
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                const bool inside = inside_polygon(polygon, x, y);
                // The outline wins over the interior, and a shape without area is therefore all
                // outline.
                expected.set(x, y, outline.at(x, y) ? kOutline : inside ? kFill : kBackdrop);
            }
        }
        EXPECT_EQ(first_difference(expected, page(0)), "")
            << "polygon from " << polygon[0].x << ", " << polygon[0].y;
    }
}

TEST_F(FillTest, EmptyFillUsesColourZero) {
    setfillstyle(EMPTY_FILL, kFill);
    // The first point is not repeated here, so the left edge, checked at 10, 15, is the one
    // fillpoly has to close by itself.
    fill({{10, 10}, {20, 10}, {20, 20}, {10, 20}});
    EXPECT_EQ(adapter.pixels.get(0, 15, 15), 0);
    EXPECT_EQ(adapter.pixels.get(0, 10, 15), kOutline);
}

}  // namespace
}  // namespace testpat::graphics_testing
