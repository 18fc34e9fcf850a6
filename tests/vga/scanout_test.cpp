/*
 * Draws small screens through the real adapter and checks the resulting pixels, in text mode first
 * and then in graphics. Each test sets up cells or pixels, scans out with explicit blink phases
 * and compares colours with the fixed EGA table. The last test scans one screen in both pixel
 * formats. A set_mode call comes before any drawing, because it clears that mode's memory.
 */
#include "vga/scanout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "support/palette_colours.h"

namespace {

using namespace platform::vga;

using testpat::testing::kPaletteRgb;
constexpr Rgb kBlack = kPaletteRgb[0], kGreen = kPaletteRgb[2], kGrey = kPaletteRgb[7],
              kYellow = kPaletteRgb[14];

// Colours found in the 9x16 cell at text column, row (from 0).
std::set<Rgb> cell_colours(const Frame& frame, int column, int row, int line_from = 0,
                           int line_to = 15) {
    // A set ignores position and count, so comparing it for equality proves that these colours
    // occur in the cell and no others. Both line limits are inclusive.
    std::set<Rgb> colours;
    for (int y = row * 16 + line_from; y <= row * 16 + line_to; ++y)
        for (int x = column * 9; x < column * 9 + 9; ++x)
            colours.insert(frame.at(x, y));
    return colours;
}

TEST(Scanout, TextModeIs720x400InTheCellsColours) {
    Adapter adapter;
    // The cursor starts in the top left cell, where its light grey bar could spoil the all-black
    // check below.
    adapter.text.set_cursor_shape({14, 15, false});
    adapter.text.put(2, 5, Cell{'E', 0x20});  // black on green
    adapter.text.put(3, 5, Cell{' ', 0x02});  // green on black, blank
    Frame frame;
    scan_out(adapter, BlinkState{}, frame);
    ASSERT_EQ(frame.width, 720);
    ASSERT_EQ(frame.height, 400);
    EXPECT_EQ(cell_colours(frame, 2, 5), (std::set<Rgb>{kBlack, kGreen}));
    // A blank has no ink, so its green foreground must not appear.
    EXPECT_EQ(cell_colours(frame, 3, 5), (std::set<Rgb>{kBlack}));
    EXPECT_EQ(cell_colours(frame, 0, 0), (std::set<Rgb>{kBlack}));
}

TEST(Scanout, NinthColumnIsBackgroundExceptForLineDrawingCharacters) {
    Adapter adapter;
    adapter.text.set_cursor_shape({14, 15, false});
    adapter.text.put(0, 0, Cell{'M', 0x0e});
    adapter.text.put(1, 0, Cell{0xc4, 0x0e});  // horizontal single line
    Frame frame;
    scan_out(adapter, BlinkState{}, frame);
    bool line_reaches_ninth = false;
    for (int y = 0; y < 16; ++y) {
        EXPECT_EQ(frame.at(8, y), kBlack) << y;
        // The line's ninth column repeats its eighth, joining it to the next cell. Two empty
        // columns would match as well, so the flag also demands ink in at least one row.
        EXPECT_EQ(frame.at(9 + 8, y), frame.at(9 + 7, y)) << y;
        line_reaches_ninth |= frame.at(9 + 8, y) == kYellow;
    }
    EXPECT_TRUE(line_reaches_ninth);
}

TEST(Scanout, CursorIsAnUnderlineInTheCellsForegroundWhileVisibleAndOn) {
    Adapter adapter;
    adapter.text.put(10, 3, Cell{' ', 0x0e});
    adapter.text.set_cursor(10, 3);
    Frame frame;
    // The first flag is the cursor's phase and the second that of blinking characters. The cell
    // holds a blank, so yellow can only come from the cursor.
    scan_out(adapter, BlinkState{true, true}, frame);
    EXPECT_EQ(cell_colours(frame, 10, 3, 14, 15), (std::set<Rgb>{kYellow}));
    EXPECT_EQ(cell_colours(frame, 10, 3, 0, 13), (std::set<Rgb>{kBlack}));
    scan_out(adapter, BlinkState{false, true}, frame);
    EXPECT_EQ(cell_colours(frame, 10, 3), (std::set<Rgb>{kBlack}));
    adapter.text.set_cursor_shape({14, 15, false});
    scan_out(adapter, BlinkState{true, true}, frame);
    EXPECT_EQ(cell_colours(frame, 10, 3), (std::set<Rgb>{kBlack}));
}

TEST(Scanout, BlinkingCharactersVanishInTheOffPhaseAndBackgroundHasThreeBits) {
    Adapter adapter;
    adapter.text.set_cursor_shape({14, 15, false});
    // 0xa7 splits into bit 7 for blink, 2 for the background and 7 for the foreground. Were bit 7
    // part of the background, it would be colour 10 instead of green.
    adapter.text.put(0, 0, Cell{'W', 0xa7});  // blink, green background, grey
    Frame frame;
    scan_out(adapter, BlinkState{true, true}, frame);
    EXPECT_EQ(cell_colours(frame, 0, 0), (std::set<Rgb>{kGreen, kGrey}));
    scan_out(adapter, BlinkState{true, false}, frame);
    EXPECT_EQ(cell_colours(frame, 0, 0), (std::set<Rgb>{kGreen}));
}

TEST(Scanout, GraphicsPixelsGoThroughThePaletteOfTheVisiblePage) {
    Adapter adapter;
    adapter.set_mode(Mode::Graphics640x350);
    adapter.pixels.set(0, 0, 0, 14);
    // Written to the hidden page, so the same spot stays black until the page flip below.
    adapter.pixels.set(1, 639, 349, 2);
    Frame frame;
    scan_out(adapter, BlinkState{}, frame);
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 350);
    EXPECT_EQ(frame.at(0, 0), kYellow);
    EXPECT_EQ(frame.at(639, 349), kBlack);
    adapter.set_visible_page(1);
    adapter.palette.set(0, 0x3e);  // yellow, what setbkcolor(14) loads
    scan_out(adapter, BlinkState{}, frame);
    EXPECT_EQ(frame.at(639, 349), kGreen);
    // Page 1 holds 0 here, so this yellow comes from palette entry 0. The pixel set to 14 earlier
    // is on page 0.
    EXPECT_EQ(frame.at(0, 0), kYellow);  // background now yellow everywhere
    EXPECT_EQ(frame.at(320, 175), kYellow);
}

// For a canvas every pixel is the bytes R, G, B, 255 in memory, in text
// and graphics modes alike: each of the sixteen colours, distinct bytes so
// a swap shows.
TEST(Scanout, CanvasPixelsAreTheSameColoursAsBytesRGBA) {
    for (const Mode mode : {Mode::Text80x25, Mode::Graphics640x480}) {
        Adapter adapter;
        adapter.set_mode(mode);
        for (int c = 0; c < 16; ++c) {
            // Blanks show only their background, held in bits 4 to 6: colour 5 gives 0x50, while 8
            // is masked to 0 and shows black again.
            if (mode == Mode::Text80x25)
                adapter.text.put(c, 0, Cell{' ', static_cast<uint8_t>(c << 4 & 0x70)});
            else
                adapter.pixels.set(0, c, 0, static_cast<uint8_t>(c));
        }
        const ModeTiming t = timing(mode);
        std::vector<Rgb> rgb(static_cast<size_t>(t.width) * t.height);
        std::vector<Rgb> canvas(rgb.size());
        scan_out(adapter, BlinkState{}, rgb.data(), t.width);
        scan_out(adapter, BlinkState{}, canvas.data(), t.width, TextCellWidth::Nine,
                 PixelFormat::CanvasRgba);
        // Only the top line is read. Text cell c starts at pixel 9c, so colour 5 is sampled at 45,
        // and the cursor's bar at the bottom of cell 0 does not interfere.
        const int step = mode == Mode::Text80x25 ? 9 : 1;
        const int colours = mode == Mode::Text80x25 ? 8 : 16;  // backgrounds have three bits
        for (int c = 0; c < colours; ++c) {
            const Rgb expected = kPaletteRgb[c];
            EXPECT_EQ(rgb[c * step], expected);
            uint8_t bytes[4];
            // Copying the bytes out tests their order in memory, whatever the machine's byte
            // order; shifting the value would test only the number.
            std::memcpy(bytes, &canvas[c * step], 4);
            EXPECT_EQ(bytes[0], expected >> 16 & 0xff) << "red of colour " << c;
            EXPECT_EQ(bytes[1], expected >> 8 & 0xff) << "green of colour " << c;
            EXPECT_EQ(bytes[2], expected & 0xff) << "blue of colour " << c;
            EXPECT_EQ(bytes[3], 0xff) << "alpha of colour " << c;
        }
    }
}

}  // namespace
