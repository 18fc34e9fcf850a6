// The text picture read back cell by cell against the character generator:
// every one of the 256 characters in many colours, scanned out with nine-
// and with eight-dot cells. Each cell must show its glyph's sixteen rows in
// order, foreground where a bit is set, background elsewhere; with nine
// dots the ninth column is background, except for the line-drawing
// characters C0-DF, which repeat their eighth column there so that lines
// join; with eight dots there is no ninth column. The cursor is a bar in
// the foreground colour across its cell on its scan lines.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/palette_colours.h"
#include "support/picture_files.h"
#include "vga/font8x16.h"
#include "vga/scanout.h"

namespace {

using namespace platform::vga;
using testpat::testing::kPaletteRgb;

// The screen the tests read: character n % 256 in cell n, in a colour pair
// that changes from cell to cell and never puts a glyph on its own colour.
Adapter screen_of_every_character() {
    Adapter adapter;
    for (int n = 0; n < 80 * 25; ++n) {
        const int background = n % 8;
        const int foreground = (background + 1 + n / 8 % 15) % 16;
        const auto attribute = static_cast<uint8_t>(background << 4 | foreground);
        adapter.text.put(n % 80, n / 80, Cell{static_cast<uint8_t>(n % 256), attribute});
    }
    return adapter;
}

// Whether the line-drawing rule gives character `c` a ninth column of its
// own eighth.
bool joins_the_next_cell(int c) {
    return c >= 0xc0 && c <= 0xdf;
}

// What cell (column, row) must show, from the font and the palette alone.
std::vector<uint32_t> expected_picture(const Adapter& adapter, int dots, bool cursor_on) {
    const int width = 80 * dots;
    std::vector<uint32_t> picture(static_cast<size_t>(width) * 400);
    const CursorShape cursor = adapter.text.cursor_shape();
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            const Cell cell = adapter.text.cell(column, row);
            const uint32_t ink = kPaletteRgb[cell.attribute & 0x0f];
            const uint32_t paper = kPaletteRgb[(cell.attribute >> 4) & 0x07];
            const bool cursor_here = cursor_on && cursor.visible &&
                                     column == adapter.text.cursor_column() &&
                                     row == adapter.text.cursor_row();
            for (int line = 0; line < 16; ++line) {
                const uint8_t bits = kFont8x16[cell.character * 16 + line];
                const bool bar =
                    cursor_here && line >= cursor.start_line && line <= cursor.end_line;
                for (int dot = 0; dot < dots; ++dot) {
                    const bool set = dot < 8 ? (bits & (0x80 >> dot)) != 0
                                             : joins_the_next_cell(cell.character) && (bits & 1);
                    picture[static_cast<size_t>(row * 16 + line) * width + column * dots + dot] =
                        bar || set ? ink : paper;
                }
            }
        }
    }
    return picture;
}

// Empty when equal; else the first cell that differs, and both pictures
// saved.
std::string cell_difference(const Adapter& adapter, const std::vector<uint32_t>& expected,
                            const std::vector<uint32_t>& scanned, int dots) {
    const int width = 80 * dots;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] == scanned[i]) continue;
        const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
        const Cell cell = adapter.text.cell(x / dots, y / 16);
        return "cell " + std::to_string(x / dots) + ", " + std::to_string(y / 16) + " (character " +
               std::to_string(cell.character) + "), line " + std::to_string(y % 16) + ", dot " +
               std::to_string(x % dots) + ": " +
               testpat::testing::rgb_difference({width, 400, expected.data()},
                                                {width, 400, scanned.data()});
    }
    return "";
}

struct CellCase {
    const char* name;
    TextCellWidth cells;
    int dots;
    friend void PrintTo(const CellCase& c, std::ostream* out) { *out << c.name; }
};

class TextCells : public ::testing::TestWithParam<CellCase> {
  protected:
    // Scans `adapter` out at the case's cell width, rows one picture wide.
    std::vector<uint32_t> scan(const Adapter& adapter, BlinkState blink) const {
        const int width = 80 * GetParam().dots;
        std::vector<uint32_t> scanned(static_cast<size_t>(width) * 400, 0xdeadbe);
        scan_out(adapter, blink, scanned.data(), width, GetParam().cells);
        return scanned;
    }
};

TEST_P(TextCells, EveryCharacterShowsItsGlyphRowsInOrder) {
    Adapter adapter = screen_of_every_character();
    adapter.text.set_cursor_shape({14, 15, false});
    const auto scanned = scan(adapter, BlinkState{});
    EXPECT_EQ(cell_difference(adapter, expected_picture(adapter, GetParam().dots, false), scanned,
                              GetParam().dots),
              "");
}

TEST_P(TextCells, TheCursorIsABarAcrossItsCellInTheForeground) {
    Adapter adapter = screen_of_every_character();
    // On a line-drawing character, whose ninth column is not background.
    for (const CursorShape shape : {CursorShape{14, 15, true}, CursorShape{0, 15, true}}) {
        adapter.text.set_cursor_shape(shape);
        adapter.text.set_cursor(0xc9 % 80, 0xc9 / 80);
        for (const bool on : {true, false}) {
            const auto scanned = scan(adapter, BlinkState{on, true});
            EXPECT_EQ(cell_difference(adapter, expected_picture(adapter, GetParam().dots, on),
                                      scanned, GetParam().dots),
                      "")
                << "cursor lines " << int{shape.start_line} << "-" << int{shape.end_line}
                << (on ? ", on" : ", off");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, TextCells,
                         ::testing::Values(CellCase{"NineDots", TextCellWidth::Nine, 9},
                                           CellCase{"EightDots", TextCellWidth::Eight, 8}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
