// Where the picture goes on a display or window, and at what size.
//
// A VGA monitor shows every mode over the same 4:3 picture area: 640x350 is
// drawn taller, text mode's 720x400 narrower. So every mode fills one area,
// centred, black outside it:
//   Fill     the largest 4:3 area of the display (the default): on a
//            640x480 display a 640x480 mode maps pixel for pixel;
//   Integer  the largest whole multiple of 640x480 that fits, so a 640x480
//            picture keeps every pixel the same size (the largest 4:3 area
//            where not even one fits);
//   Stretch  the whole display.
// Text mode shown narrower than its 720 dots is scanned with eight-dot
// cells, as the VGA's 8-dot mode sends it, so that the ninth column of each
// cell is what goes, never a column of a glyph.
#pragma once

#include <optional>

#include "host/host.h"
#include "host/presentation.h"

namespace platform::host {

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

struct Placement {
    TextCellWidth cells = TextCellWidth::Nine;
    Size source;       // the picture as scanned with those cells
    Rect destination;  // on the display, in its pixels
    bool operator==(const Placement&) const = default;
};

Placement place_picture(Size display, const PictureShape& shape, Presentation presentation);

// The size of the window Alt+Enter opens on a display whose desktop leaves
// `usable` free: a 4:3 window of nine tenths of it, so the window's frame
// fits beside it, and no smaller than 640x480 where the desktop has room
// for that (a window smaller than its picture loses detail).
Size window_size(Size usable);
// The size of the window on such a display: the size the user last gave
// it, `kept`, while that fits, or else window_size's.
Size window_size_on(Size usable, std::optional<Size> kept);
// The smallest a user may make the window there: 640x480, or the whole
// desktop where it is smaller.
Size minimum_window_size(Size usable);

}  // namespace platform::host
