/*
 * Makes the BGI calls a program would make and checks what they leave behind: the adapter's mode,
 * pixel pages, palette, text cells and cursor, and the library's own state and counters. The calls
 * name no machine; they act on the active session, so a test has to enter a mode before it draws.
 * A test that needs an untouched machine makes another ActiveSession in an inner scope and reads
 * that one's adapter and library instead of the fixture's.
 */
#include <graphics.h>
#include <gtest/gtest.h>

#include <array>

#include "graphics/linked_images.h"
#include "graphics_fixture.h"
#include "support/palette_colours.h"
#include "vga/scanout.h"

namespace testpat::graphics_testing {
namespace {

using platform::vga::Mode;
using platform::vga::Rgb;
using platform::vga::TextMemory;

constexpr const auto& kShown = testpat::testing::kPaletteRgb;

class LibraryTest : public GraphicsTest {
  protected:
    // Renders a frame and picks one point from it, so the result depends on the visible page and
    // the palette, where pixels.get gives the colour number stored in a page.
    Rgb shown(int x, int y) {
        platform::vga::Frame frame;
        platform::vga::scan_out(adapter, {}, frame);
        return frame.at(x, y);
    }
    void box(int x, int y, int w, int h) {
        // The fifth point repeats the first to close the outline. The far corners lie at x + w and
        // y + h, not one short of them: box(20, 20, 10, 10) has its corners at 20 and 30.
        const int16_t xy[] = {static_cast<int16_t>(x),     static_cast<int16_t>(y),
                              static_cast<int16_t>(x + w), static_cast<int16_t>(y),
                              static_cast<int16_t>(x + w), static_cast<int16_t>(y + h),
                              static_cast<int16_t>(x),     static_cast<int16_t>(y + h),
                              static_cast<int16_t>(x),     static_cast<int16_t>(y)};
        fillpoly(5, xy);
    }
};

TEST_F(LibraryTest, ModesHaveTheirSizesAndPages) {
    struct Case {
        int16_t mode;
        Mode adapter_mode;
        int width, height, pages;
    };
    for (const Case c : {Case{VGAMED, Mode::Graphics640x350, 640, 350, 2},
                         Case{VGAHI, Mode::Graphics640x480, 640, 480, 1}}) {
        // The second pass goes straight from one graphics mode to the other, with no
        // restorecrtmode between them.
        enter(c.mode);
        EXPECT_EQ(adapter.mode(), c.adapter_mode);
        EXPECT_EQ(adapter.pixels.width(), c.width);
        EXPECT_EQ(adapter.pixels.height(), c.height);
        EXPECT_EQ(adapter.pixels.pages(), c.pages);
        EXPECT_EQ(graphresult(), grOk);
    }
}

TEST_F(LibraryTest, EveryInitgraphStartsFromTheDefaults) {
    for (int spell = 0; spell < 6; ++spell) {
        // Spells 2 and 5 use VGAHI and the rest VGAMED, so the run covers entering the same mode
        // twice as well as changing in both directions.
        const int16_t mode = spell % 3 == 2 ? VGAHI : VGAMED;
        enter(mode);
        const int height = mode == VGAMED ? 350 : 480;
        // Screen cleared, page 0 shown, the default palette.
        EXPECT_EQ(first_difference(Image(640, height), page(0)), "") << "spell " << spell;
        EXPECT_EQ(adapter.visible_page(), 0);
        for (int c = 0; c < 16; ++c)
            EXPECT_EQ(adapter.palette.rgb(c), kShown[c]) << "colour " << c << ", spell " << spell;
        // Drawing goes to page 0, lines in 15, boxes filled in 15.
        line(0, 0, 9, 0);
        // Set after the line, which has to show the default colour, and before the box, whose
        // outline takes colour 3 while its inside keeps the default fill of 15.
        setcolor(3);
        box(20, 20, 10, 10);
        EXPECT_EQ(adapter.pixels.get(0, 5, 0), 15);
        EXPECT_EQ(adapter.pixels.get(0, 25, 25), 15);
        EXPECT_EQ(adapter.pixels.get(0, 20, 25), 3);
        // Stroked text at the font's own size unless the spell says otherwise.
        registerbgifont(small_font);
        // USER_CHAR_SIZE takes the size from the setusercharsize factors. This spell has set none,
        // so the factor of 5 left by the spell before would show here if it survived.
        settextstyle(SMALL_FONT, HORIZ_DIR, USER_CHAR_SIZE);
        // The capital I is one stroke 21 units high, 4 units in from its left
        // edge: at a third of that, rows 100 to 107 of column 101.
        outtextxy(100, 100, "I");
        // The range runs two rows above the stroke and three below it, so a stroke that is too
        // long fails as well as one that is too short.
        for (int y = 98; y <= 110; ++y)
            EXPECT_EQ(adapter.pixels.get(0, 101, y), (y >= 100 && y <= 107) ? 3 : 0) << y;

        // Leave everything changed for the next spell to undo.
        setfillstyle(SOLID_FILL, 12);
        setbkcolor(9);
        setusercharsize(5, 1, 5, 1);
        setactivepage(1);
        setvisualpage(1);
        // In VGAMED this marks page 1. VGAHI has one page and ignores the two calls above, so
        // there the mark lands on page 0, which the next spell expects to find blank.
        line(0, 5, 639, 5);
        restorecrtmode();
    }
}

TEST_F(LibraryTest, RestorecrtmodeGivesABlankTextScreenWithTheNormalCursor) {
    enter(VGAHI);
    // A cell, the cursor's position and its shape are all disturbed first, so that the checks
    // below show a reset and not values that were never touched.
    adapter.text.put(5, 5, {'x', 0x1e});
    adapter.text.set_cursor(40, 12);
    adapter.text.set_cursor_shape({0, 0, false});
    restorecrtmode();
    EXPECT_EQ(adapter.mode(), Mode::Text80x25);
    for (int row = 0; row < TextMemory::kRows; ++row)
        for (int column = 0; column < TextMemory::kColumns; ++column)
            ASSERT_EQ(adapter.text.cell(column, row), (platform::vga::Cell{' ', 0x07}));
    EXPECT_EQ(adapter.text.cursor_column(), 0);
    EXPECT_EQ(adapter.text.cursor_row(), 0);
    EXPECT_EQ(adapter.text.cursor_shape(), TextMemory::kNormalCursor);
}

TEST_F(LibraryTest, FailedInitgraphLeavesANegativeDriverAndNoGraphics) {
    struct Case {
        bool registered;
        int16_t driver, mode, code;
    };
    // No driver at all, then two driver numbers that are refused, then three modes refused for a
    // good driver. VGALO is a genuine BGI mode, yet it fails here just as 3 and -1 do.
    for (const Case c :
         {Case{false, VGA, VGAHI, grFileNotFound}, Case{true, EGA, 1, grInvalidDriver},
          Case{true, 42, VGAHI, grInvalidDriver}, Case{true, VGA, VGALO, grInvalidMode},
          Case{true, VGA, 3, grInvalidMode}, Case{true, VGA, -1, grInvalidMode}}) {
        // A new session has no driver registered and no error pending from the case before.
        testpat::testing::ActiveSession fresh_session;
        const platform::vga::Adapter& fresh = fresh_session.machine.adapter();
        const platform::graphics::Library& fresh_library = fresh_session.machine.graphics();
        if (c.registered) registerbgidriver(EGAVGA_driver);
        // initgraph reports through these pointers, the error code arriving in driver, so it is
        // given copies and c keeps the request.
        int16_t driver = c.driver;
        int16_t mode = c.mode;
        initgraph(&driver, &mode, "");
        EXPECT_EQ(driver, c.code) << c.driver << "/" << c.mode;
        EXPECT_FALSE(fresh_library.initialised);
        EXPECT_EQ(fresh.mode(), Mode::Text80x25);
        // Reading the result also clears it: the first call gives the error and the second grOk,
        // so the order of these two lines matters.
        EXPECT_EQ(graphresult(), c.code);
        EXPECT_EQ(graphresult(), grOk);
    }
}

TEST_F(LibraryTest, DetectChoosesTheDriversHighestMode) {
    registerbgidriver(EGAVGA_driver);
    int16_t driver = DETECT;
    // With DETECT the mode is an output too: the 0 put in here is replaced by VGAHI.
    int16_t mode = 0;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(driver, VGA);
    EXPECT_EQ(mode, VGAHI);
    EXPECT_EQ(adapter.mode(), Mode::Graphics640x480);
}

TEST_F(LibraryTest, TheFirstRegistrationStaysInForce) {
    using platform::graphics::DriverMode;
    // An image for the same driver number that offers VGAHI alone. Whether VGAMED can be entered
    // then tells which of the two images is in force.
    static constexpr DriverMode kOnlyHigh[] = {{VGAHI, Mode::Graphics640x480}};
    static const bgi_driver_image kOther{VGA, kOnlyHigh};
    for (const bool ours_first : {true, false}) {
        testpat::testing::ActiveSession fresh_session;
        const platform::graphics::Library& fresh_library = fresh_session.machine.graphics();
        registerbgidriver(ours_first ? EGAVGA_driver : kOther);
        for (int i = 0; i < 3; ++i)
            registerbgidriver(ours_first ? kOther : EGAVGA_driver);
        int16_t driver = VGA;
        int16_t mode = VGAMED;  // only the linked-in driver has it
        initgraph(&driver, &mode, "");
        EXPECT_EQ(fresh_library.initialised, ours_first);
    }

    // Registering again in the middle of a spell disturbs nothing.
    enter(VGAMED);
    // Neither colour 6 nor page 1 is a default, so a registration that reset the state would put
    // the second line on another page or in another colour.
    setcolor(6);
    setactivepage(1);
    line(0, 0, 10, 0);
    registerbgidriver(EGAVGA_driver);
    registerbgifont(small_font);
    line(0, 1, 10, 1);
    EXPECT_EQ(adapter.pixels.get(1, 5, 0), 6);
    EXPECT_EQ(adapter.pixels.get(1, 5, 1), 6);
    EXPECT_EQ(graphresult(), grOk);
}

TEST_F(LibraryTest, PagesAreDrawnAndShownApartAndInvalidPagesIgnored) {
    enter(VGAMED);
    setactivepage(1);
    line(0, 0, 639, 349);
    // At x = 100 the line is at 100 * 349 / 639 = 54.6, which rounds to row 55.
    EXPECT_EQ(adapter.pixels.get(1, 100, 55), 15);
    EXPECT_EQ(first_difference(Image(640, 350), page(0)), "");
    EXPECT_EQ(adapter.visible_page(), 0);
    setvisualpage(1);
    EXPECT_EQ(adapter.visible_page(), 1);
    EXPECT_EQ(shown(100, 55), 0xffffffu);

    // VGAMED has pages 0 and 1, so 2 is the first number past the end. A refused page leaves the
    // earlier choice in place and does not fall back to 0.
    for (const int16_t invalid : {2, -1, 100}) {
        setactivepage(invalid);
        setvisualpage(invalid);
        EXPECT_EQ(library.state.active_page, 1);
        EXPECT_EQ(adapter.visible_page(), 1);
    }

    // One page in the 640x480 mode: page 1 does not exist there.
    enter(VGAHI);
    setactivepage(1);
    setvisualpage(1);
    putpixel(3, 3, 7);
    EXPECT_EQ(adapter.pixels.get(0, 3, 3), 7);
    EXPECT_EQ(adapter.visible_page(), 0);
}

TEST_F(LibraryTest, CleardeviceClearsTheActivePageOnly) {
    enter(VGAMED);
    // The pages get different non-zero colours, so clearing the wrong page, or both, shows up.
    adapter.pixels.fill(0, 9);
    adapter.pixels.fill(1, 10);
    setactivepage(1);
    cleardevice();
    EXPECT_EQ(first_difference(Image(640, 350, 0), page(1)), "");
    EXPECT_EQ(first_difference(Image(640, 350, 9), page(0)), "");
}

TEST_F(LibraryTest, SetbkcolorChangesWhatColourZeroShowsAtOnce) {
    enter(VGAHI);
    setcolor(14);
    line(0, 0, 100, 0);
    for (int c = 0; c < 16; ++c) {
        setbkcolor(static_cast<int16_t>(c));
        EXPECT_EQ(shown(300, 300), kShown[c]) << c;
        EXPECT_EQ(shown(50, 0), kShown[14]) << c;
    }
    // Background and line now look alike. Going back to 0 must part them again, because the line's
    // pixels still hold number 14 and just the colour shown for 0 has changed.
    setbkcolor(14);
    setbkcolor(0);
    EXPECT_EQ(shown(300, 300), 0x000000u);
    EXPECT_EQ(shown(50, 0), 0xffff55u);
    // Out-of-range values are ignored, not masked: 255 or -1 cut to four bits would be 15 and turn
    // the background white.
    for (const int16_t ignored : {16, 255, -1, -16}) {
        setbkcolor(ignored);
        EXPECT_EQ(shown(300, 300), 0x000000u) << ignored;
    }
}

TEST_F(LibraryTest, PutpixelSetsOnScreenPointsAndIgnoresTheRest) {
    enter(VGAHI);
    for (const auto& [x, y] : {std::pair{0, 0}, {639, 0}, {0, 479}, {639, 479}, {320, 240}}) {
        putpixel(static_cast<int16_t>(x), static_cast<int16_t>(y), 12);
        EXPECT_EQ(adapter.pixels.get(0, x, y), 12);
    }
    const Image before = page(0);
    // 640 and 480 are the first coordinates past the edges. Each coordinate needs its own check:
    // as y * 640 + x, the point (640, 0) would be the same as (0, 1).
    for (const auto& [x, y] : {std::pair{-1, 0},
                               {640, 0},
                               {0, 480},
                               {0, -1},
                               {-32768, 32767},
                               {32767, -32768},
                               {700, 100}}) {
        putpixel(static_cast<int16_t>(x), static_cast<int16_t>(y), 12);
    }
    EXPECT_EQ(first_difference(before, page(0)), "");
}

TEST_F(LibraryTest, CountersCountOnlyTheProgramsOwnCalls) {
    registerbgifont(small_font);
    enter(VGAHI);
    settextstyle(SMALL_FONT, HORIZ_DIR, USER_CHAR_SIZE);
    // A copy, because the library goes on counting; the later reference reads the live values.
    const platform::graphics::CallCounters before = library.counters;
    line(0, 0, 5, 5);
    line(-100, -100, -50, -50);  // off screen still counts
    box(10, 10, 20, 20);
    outtextxy(100, 100, "Magnta");
    putpixel(1, 1, 2);
    cleardevice();
    const platform::graphics::CallCounters& after = library.counters;
    // The two are the line() calls themselves. Neither the outline of the box nor the strokes of
    // the text add to them.
    EXPECT_EQ(after.lines - before.lines, 2u);
    EXPECT_EQ(after.fills - before.fills, 1u);
    EXPECT_EQ(after.texts - before.texts, 1u);
    EXPECT_EQ(after.pixels - before.pixels, 1u);
    EXPECT_EQ(after.clears - before.clears, 1u);
    // Compared as a total, not a difference, because enter had already run when the copy was
    // taken.
    EXPECT_EQ(after.initgraphs, 1u);
}

}  // namespace
}  // namespace testpat::graphics_testing
