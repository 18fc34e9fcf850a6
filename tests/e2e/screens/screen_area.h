// Where a picture of each display mode lands on the screen.
//
// The picture fills the display's 4:3 area, on the 640x480 test screen the
// whole screen, elsewhere the area a test names (a window, one of several
// monitors), scaled with nearest-neighbour sampling: on 640x480 the 640x480
// mode pixel for pixel, the text mode's 720x400 and the 640x350 mode
// stretched. Which source pixel a screen pixel shows near a boundary
// depends on how the sampling rounds, so a test asks either for the screen
// pixels that show nothing but a given source area, whatever the rounding,
// or for all those that may show some of it.
#pragma once

#include <cstdint>

#include "support/palette_colours.h"
#include "testbed/x_server.h"
#include "testbed_names.h"

namespace testpat::e2e {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// Both edges included; empty when right < left or bottom < top.
struct Rect {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    bool empty() const { return right < left || bottom < top; }
    bool contains(const Rect& other) const {
        return other.left >= left && other.right <= right && other.top >= top &&
               other.bottom <= bottom;
    }
    bool operator==(const Rect&) const = default;
};

struct Mode {
    int width;
    int height;
};
constexpr Mode kTextMode{720, 400};  // 80x25 cells of 9x16
constexpr Mode kMode350{640, 350};
constexpr Mode kMode480{640, 480};

// The picture's area on the screen: the whole test screen unless a test
// says otherwise.
constexpr Geometry kWholeScreen{0, 0, kScreenWidth, kScreenHeight};

// Screen pixels every one of which lies wholly over `source`.
Rect surely_showing(Mode mode, Rect source, Geometry area = kWholeScreen);
// Screen pixels any part of which lies over `source`.
Rect possibly_showing(Mode mode, Rect source, Geometry area = kWholeScreen);

// The source pixels of text cells `first_column` to `last_column` of `row`
// (1-based, as the console counts).
Rect text_cells(int first_column, int last_column, int row);
// The source pixels of whole text rows `first_row` to `last_row`.
Rect text_rows(int first_row, int last_row);

// The sixteen colours of the VGA palette as the display shows them.
inline constexpr const auto& kPalette = testpat::testing::kPaletteRgb;

}  // namespace testpat::e2e
