// The colours a palette shows, checked against the EGA colours written out
// in palette_colours.h rather than against the adapter's own tables, so a
// wrong palette entry shows up as a wrong colour on the screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "vga/palette.h"

namespace testpat::testing {

// What each colour number shows, 0xRRGGBB.
using ShownColours = std::array<uint32_t, 16>;

ShownColours shown_colours(const platform::vga::Palette& palette);

// Empty when colour numbers 1 to 15 show their own colours and colour 0
// shows colour `background`'s; else the first that does not, and what it
// shows.
std::string shown_colours_difference(const ShownColours& shown, int background = 0);
std::string shown_colours_difference(const platform::vga::Palette& palette, int background = 0);

}  // namespace testpat::testing
