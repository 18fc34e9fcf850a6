#include <graphics.h>
#include <gtest/gtest.h>

#include <string>

#include "graphics_fixture.h"
#include "support/reference_raster.h"

namespace testpat::graphics_testing {
namespace {

struct Segment {
    int x1, y1, x2, y2;
};

std::string describe(const Segment& s) {
    return "line(" + std::to_string(s.x1) + ", " + std::to_string(s.y1) + ", " +
           std::to_string(s.x2) + ", " + std::to_string(s.y2) + ")";
}

// The whole reference line drawn on a picture, then cropped to it.
Image expected_line(Image picture, const Segment& s, uint8_t colour) {
    for (const Pixel p : reference_line(s.x1, s.y1, s.x2, s.y2))
        picture.set(p.x, p.y, colour);
    return picture;
}

class LineTest : public GraphicsTest {
  protected:
    void draw(const Segment& s) {
        line(static_cast<int16_t>(s.x1), static_cast<int16_t>(s.y1), static_cast<int16_t>(s.x2),
             static_cast<int16_t>(s.y2));
    }
    // Draws each segment in both directions on a cleared page and compares.
    void expect_drawn_like_reference(const Segment& s) {
        for (const Segment& way : {s, Segment{s.x2, s.y2, s.x1, s.y1}}) {
            cleardevice();
            draw(way);
            const Image blank(adapter.pixels.width(), adapter.pixels.height());
            EXPECT_EQ(first_difference(expected_line(blank, way, 15), page(0)), "")
                << describe(way);
        }
    }
};

TEST_F(LineTest, OnScreenLinesMatchTheReferenceWithBothEndsDrawn) {
    enter(VGAHI);
    const Segment lines[] = {
        {10, 10, 10, 10},      // a point
        {5, 20, 600, 20},      // horizontal
        {30, 3, 30, 470},      // vertical
        {0, 0, 479, 479},      // diagonal
        {639, 0, 160, 479},    // the other diagonal
        {10, 100, 17, 103},    // shallow
        {50, 50, 53, 61},      // steep
        {100, 200, 104, 202},  // halfway ties
        {200, 100, 202, 104},  // ties along a steep line
        {3, 400, 636, 401},    // one step in a long run
        {0, 479, 639, 0},      // corner to corner
    };
    for (const Segment& s : lines) {
        expect_drawn_like_reference(s);
        // Both end points, whichever way the line was drawn.
        EXPECT_EQ(adapter.pixels.get(0, s.x1, s.y1), 15) << describe(s);
        EXPECT_EQ(adapter.pixels.get(0, s.x2, s.y2), 15) << describe(s);
    }
}

TEST_F(LineTest, ClippingLeavesTheVisiblePixelsOfTheWholeLine) {
    const Segment lines[] = {
        {-32768, -32768, 32767, 32767},
        {-32768, 32767, 32767, -32768},
        {-30000, 100, 30000, 200},
        {320, -32768, 321, 32767},
        {-1000, 500, 700, -300},
        {-5, 3, 644, 7},
        {630, -20, 660, 400},
        {-32768, 0, -32768, 479},  // wholly off screen
        {0, 480, 639, 480},
        {-1, -1, -1000, 3000},
        {639, 479, 32767, 32000},  // touches the corner only
        {12345, -32768, -32768, 12000},
    };
    for (const int16_t mode : {VGAMED, VGAHI}) {
        enter(mode);
        for (const Segment& s : lines)
            expect_drawn_like_reference(s);
    }
}

TEST_F(LineTest, DrawsInTheCurrentColourOverWhatIsThere) {
    enter(VGAMED);
    setcolor(9);
    line(0, 10, 639, 10);
    setcolor(4);
    line(100, 0, 100, 349);
    EXPECT_EQ(adapter.pixels.get(0, 99, 10), 9);
    EXPECT_EQ(adapter.pixels.get(0, 100, 10), 4);
    EXPECT_EQ(adapter.pixels.get(0, 100, 11), 4);
    EXPECT_EQ(adapter.pixels.get(0, 101, 11), 0);
}

}  // namespace
}  // namespace testpat::graphics_testing
