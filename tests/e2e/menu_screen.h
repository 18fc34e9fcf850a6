// Reading the main menu off a screenshot: the 720x400 text picture fills
// `picture` on the screen (the whole 640x480 test screen unless a test says
// otherwise), a text cell of 9x16 pixels scaled with it.
#pragma once

#include <cstdint>
#include <map>

#include "x_server.h"

namespace testpat::e2e {

constexpr Geometry kWholeScreen{0, 0, 640, 480};

constexpr int kExitRow = 6;
constexpr int kExitLength = 4;  // "EXIT"
constexpr int kFirstPatternRow = 8;
constexpr int kFirstPatternLength = 34;  // "Lissajous Pattern 1: VGA 640x350x4"

// The screen pixels of text cells `first_column` to `last_column` of `row`
// (1-based), a pixel off every edge so no sample straddles two cells.
Geometry text_cells(int first_column, int last_column, int row, Geometry picture = kWholeScreen);

std::map<uint32_t, int> colours_in(const Screenshot& shot, Geometry g);

// Text in the menu's colours: black on green when highlighted, green on
// black when not.
bool menu_entry_shows(const Screenshot& shot, int row, int length, bool highlighted,
                      Geometry picture = kWholeScreen);

// "EXIT" and the first pattern's entry, the one on `highlighted_row`
// highlighted.
bool menu_with_highlight_on(const Screenshot& shot, int highlighted_row,
                            Geometry picture = kWholeScreen);

}  // namespace testpat::e2e
