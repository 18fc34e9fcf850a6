// Where the adapter's picture goes on a host display or window.
//
// A VGA monitor shows every mode on the same 4:3 raster: 640x350 is drawn
// taller, text mode's 720x400 narrower. So every mode fills one 4:3 area,
// centred, the rest black. The area is the largest whole multiple of 640x480
// that fits, so a 640x480 picture keeps every pixel the same size (and maps
// pixel for pixel on a 640x480 display); on a display smaller than that it is
// the largest 4:3 area that fits. Scaling is nearest-neighbour.
#pragma once

#include <optional>

#include "vga/video_mode.h"

namespace platform::host::sdl {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

struct Placement {
    int source_width;  // the mode's scanned-out picture
    int source_height;
    Rect destination;  // on the display, in its pixels
};

Placement place_picture(int display_width, int display_height, vga::Mode mode);

// The size of the window Alt+Enter opens on a display whose desktop leaves
// `usable_width` x `usable_height` free: what the same rule gives for nine
// tenths of that, so the window's frame fits beside it.
struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};
Size window_size(int usable_width, int usable_height);

// The size of the window on such a display: the size the user last gave
// it, `kept`, while that fits, or else window_size's.
Size window_size_on(int usable_width, int usable_height, std::optional<Size> kept);

}  // namespace platform::host::sdl
