/*
 * Holds 80x25 grids of character and attribute cells and finds where two of them differ. One grid
 * is copied out of an adapter's text memory with of(), the other is drawn with put() or
 * menu_screen(), and first_difference() turns the first mismatch into a message for the failing
 * test.
 */
#include "text_screen.h"

#include <sstream>

namespace testpat::testing {

using platform::vga::Cell;

TextScreen::TextScreen(uint8_t blank_attribute) {
    cells_.fill(Cell{' ', blank_attribute});
}

TextScreen TextScreen::of(const platform::vga::Adapter& adapter) {
    TextScreen screen(0);
    // Positions here count from 1 and the adapter's from 0: column 3, row 6 is its cell (2, 5),
    // kept at index 5 * 80 + 2 = 402.
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            screen.cells_[(row - 1) * 80 + column - 1] = adapter.text.cell(column - 1, row - 1);
    return screen;
}

// Nothing is clipped or wrapped: text running past column 80 goes on in the next row's cells, so
// the caller keeps it inside the grid.
void TextScreen::put(int column, int row, std::string_view text, uint8_t attribute) {
    for (const char ch : text)
        cells_[(row - 1) * 80 + column++ - 1] = Cell{static_cast<uint8_t>(ch), attribute};
}

Cell TextScreen::at(int column, int row) const {
    return cells_[(row - 1) * 80 + column - 1];
}

std::string first_difference(const TextScreen& expected, const TextScreen& actual) {
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const Cell want = expected.at(column, row);
            const Cell got = actual.at(column, row);
            if (want == got) continue;
            std::ostringstream out;
            // std::hex comes after the position, which therefore prints in decimal; int{} makes
            // the attributes print as numbers, not characters.
            out << "column " << column << ", row " << row << ": expected '"
                << static_cast<char>(want.character) << "' attribute 0x" << std::hex
                << int{want.attribute} << ", got '" << static_cast<char>(got.character)
                << "' attribute 0x" << int{got.attribute};
            return out.str();
        }
    }
    return {};
}

TextScreen menu_screen(int selected, uint8_t blank, bool console_output) {
    TextScreen screen(blank);
    if (console_output) {
        screen.put(3, 2, kTitle, kLightGrey);
        screen.put(3, 3, kNotice, kLightGrey);
        screen.put(3, 21, kNavigate, kLightGrey);
        screen.put(3, 22, kSelect, kLightGrey);
        screen.put(3, 24, kHelp, kLightGrey);
    }
    for (int n = 0; n < 8; ++n)
        screen.put(3, kEntries[n].row, kEntries[n].text, n == selected ? kHighlight : kEntry);
    return screen;
}

}  // namespace testpat::testing
