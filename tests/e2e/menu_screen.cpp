/*
 * Tells a highlighted menu entry from a plain one by counting the green and black pixels inside
 * its text cells.
 */
#include "menu_screen.h"

namespace testpat::e2e {

// Multiplying before dividing keeps the scaling exact until the last step. On the 640x480 screen,
// columns 3 to 6 of row 6 span x 16 to 48 and y 96 to 115, which gives {17, 97, 30, 17} after the
// trim.
Geometry text_cells(int first_column, int last_column, int row, Geometry picture) {
    const int x0 = picture.x + (first_column - 1) * 9 * picture.width / 720;
    const int x1 = picture.x + last_column * 9 * picture.width / 720;
    const int y0 = picture.y + (row - 1) * 16 * picture.height / 400;
    const int y1 = picture.y + row * 16 * picture.height / 400;
    return {x0 + 1, y0 + 1, x1 - x0 - 2, y1 - y0 - 2};
}

std::map<uint32_t, int> colours_in(const Screenshot& shot, Geometry g) {
    std::map<uint32_t, int> counts;
    for (int y = g.y; y < g.y + g.height; ++y)
        for (int x = g.x; x < g.x + g.width; ++x)
            ++counts[shot.at(x, y)];
    return counts;
}

// Glyphs cover less of a cell than the background does.
bool menu_entry_shows(const Screenshot& shot, int row, int length, bool highlighted,
                      Geometry picture) {
    auto counts = colours_in(shot, text_cells(3, 2 + length, row, picture));
    const int green = counts[kGreen];
    const int black = counts[kBlack];
    // The lookups above insert a missing colour with count 0, so a size of 2 rules out a third
    // colour and the zero tests an absent one.
    if (counts.size() != 2 || green == 0 || black == 0) return false;
    return highlighted ? green > black : black > green;
}

bool menu_with_highlight_on(const Screenshot& shot, int highlighted_row, Geometry picture) {
    return menu_entry_shows(shot, kExitRow, kExitLength, highlighted_row == kExitRow, picture) &&
           menu_entry_shows(shot, kFirstPatternRow, kFirstPatternLength,
                            highlighted_row == kFirstPatternRow, picture);
}

}  // namespace testpat::e2e
