/*
 * Draws stroked text on a 640x480 page and judges the pixels, either by the bounding box of what
 * is lit or against reference_text for the same position, scale and colour. SetUp's order matters:
 * the font has to be registered before settextstyle can select it, and the mode entered first,
 * since initgraph puts the text settings back to their defaults. Its factors of 3/3 give the
 * font's own size, and a test that changes them keeps the change until its end.
 */
#include <graphics.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics_fixture.h"
#include "support/reference_text.h"

namespace testpat::graphics_testing {
namespace {

using testpat::testing::reference_text;
using Scale = testpat::testing::TextScale;

struct Extent {
    // The bounds start inside out, so the first lit pixel replaces all four. A blank picture
    // leaves them so, with left greater than right.
    int left = 9999, right = -1, top = 9999, bottom = -1;
};

Extent lit(const Image& picture) {
    Extent e;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.at(x, y) == 0) continue;
            e = {std::min(e.left, x), std::max(e.right, x), std::min(e.top, y),
                 std::max(e.bottom, y)};
        }
    }
    return e;
}

class TextTest : public GraphicsTest {
  protected:
    void SetUp() override {
        registerbgifont(small_font);
        enter(VGAHI);
        settextstyle(SMALL_FONT, HORIZ_DIR, USER_CHAR_SIZE);
        setusercharsize(3, 3, 3, 3);
    }
    Extent extent_of(const char* text, int x = 100, int y = 200) {
        // Clearing first keeps earlier text out of the bounding box.
        cleardevice();
        outtextxy(static_cast<int16_t>(x), static_cast<int16_t>(y), text);
        return lit(page(0));
    }
};

TEST_F(TextTest, CapitalsStandSevenPixelsAboveTheBaselineWithTheirTopAtY) {
    for (const char* capitals : {"E", "H", "T", "ZEBRA", "LtGrn"}) {
        const Extent e = extent_of(capitals);
        EXPECT_EQ(e.top, 200) << capitals;
        EXPECT_EQ(e.bottom, 207) << capitals;
    }
    const Extent lower = extent_of("aceimnorsuvwxz");
    EXPECT_EQ(lower.bottom, 207);
    for (const char* descender : {"g", "j", "p", "q", "y", "LtGry"}) {
        EXPECT_EQ(extent_of(descender).bottom, 209) << descender;
    }
    // The text starts at x: no glyph reaches left of it.
    EXPECT_GE(extent_of("Blue", 95, 440).left, 95);
}

TEST_F(TextTest, MostCharactersAreAboutSixPixelsApart) {
    for (const char c : std::string("abcdeghnopqsuxzAEFVY0123456789")) {
        const std::string one(1, c);
        const std::string ten(10, c);
        // Subtracting the two right edges cancels the glyph's own width and leaves nine advances.
        // The limits of 49 and 63 pixels allow a mean advance of about 5.4 to 7.
        const int nine_advances = extent_of(ten.c_str()).right - extent_of(one.c_str()).right;
        EXPECT_GE(nine_advances, 9 * 5 + 4) << c;
        EXPECT_LE(nine_advances, 9 * 7) << c;
    }
}

TEST_F(TextTest, EveryCharacterMatchesTheHersheyStrokesAtAThird) {
    for (int c = 32; c <= 126; ++c) {
        const std::string text(1, static_cast<char>(c));
        cleardevice();
        // Not the default 15, so this also shows that text takes the current colour.
        setcolor(11);
        outtextxy(30, 40, text.c_str());
        EXPECT_EQ(first_difference(reference_text(Image(640, 480), 30, 40, text, {}, 11), page(0)),
                  "")
            << "'" << text << "'";
    }
}

TEST_F(TextTest, StringsAndScalesMatchTheReference) {
    struct Case {
        Scale scale;
        int x, y;
        const char* text;
    };
    // Each scale is a multiplier and divisor across, then the same down: {5, 3, 1, 1} widens by
    // 5/3 and leaves the height alone.
    const Case cases[] = {
        {{3, 3, 3, 3}, 607, 340, "White"},  // cut by the right edge
        {{3, 3, 3, 3}, 5, 340, "Blue Green Cyan Red Magnta Brown"},
        {{2, 1, 2, 1}, 20, 20, "LtMag Yellow"},
        {{5, 3, 1, 1}, 10, 300, "{Hq}"},
        {{1, 3, 4, 3}, 100, 400, "DkGry ~`@#"},
        {{3, 3, 3, 3}, -20, -3, "Clipped at the top left"},
    };
    for (const Case& c : cases) {
        const Scale s = c.scale;
        // New factors apply to the style already selected, so settextstyle is not called again.
        setusercharsize(static_cast<int16_t>(s.mult_x), static_cast<int16_t>(s.div_x),
                        static_cast<int16_t>(s.mult_y), static_cast<int16_t>(s.div_y));
        cleardevice();
        outtextxy(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), c.text);
        EXPECT_EQ(
            first_difference(reference_text(Image(640, 480), c.x, c.y, c.text, s, 15), page(0)), "")
            << c.text;
    }
    // Twice the size: capitals 14 pixels above the baseline.
    setusercharsize(6, 3, 6, 3);
    const Extent big = extent_of("E");
    EXPECT_EQ(big.top, 200);
    EXPECT_EQ(big.bottom, 214);
}

TEST_F(TextTest, TheSameTextLooksTheSameWhereverItIsDrawn) {
    const char* label = "LtCyn 0123";
    outtextxy(10, 10, label);
    // The two places differ in their position within a group of eight pixels: 10 leaves 2 over and
    // 311 leaves 7. The label must not depend on that.
    outtextxy(311, 257, label);
    outtextxy(10, 10, label);  // and again on top of itself
    const Image drawn = page(0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 70; ++x)
            ASSERT_EQ(drawn.at(10 + x, 10 + y), drawn.at(311 + x, 257 + y)) << x << ", " << y;
}

TEST_F(TextTest, FontsThatAreNotThereLeaveTextUndrawn) {
    // SetUp has registered the font in the fixture's session, so a font that is missing needs a
    // new one.
    testpat::testing::ActiveSession fresh_session;
    const platform::vga::Adapter& fresh = fresh_session.machine.adapter();
    registerbgidriver(EGAVGA_driver);
    int16_t driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
    for (const int font : {int{SMALL_FONT}, int{TRIPLEX_FONT}, 7, -1}) {
        settextstyle(static_cast<int16_t>(font), HORIZ_DIR, USER_CHAR_SIZE);
        // Reading the result clears it, so each font is judged by its own error.
        EXPECT_LT(graphresult(), 0) << font;
        outtextxy(10, 10, "Green");
        // The picture comes from the new machine; page(0) would show the fixture's.
        EXPECT_EQ(first_difference(Image(640, 480), Image::page(fresh, 0)), "") << font;
    }
}

}  // namespace
}  // namespace testpat::graphics_testing
