// The sixteen colours of the VGA palette as a monitor shows them, 0xRRGGBB,
// by colour number: 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta,
// 6 brown, 7 light grey, 8 dark grey, 9 light blue, 10 light green,
// 11 light cyan, 12 light red, 13 light magenta, 14 yellow, 15 white.
// Written out here once, for every test that expects a colour on a screen.
#pragma once

#include <array>
#include <cstdint>

namespace testpat::testing {

inline constexpr std::array<uint32_t, 16> kPaletteRgb = {
    0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
    0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
};

}  // namespace testpat::testing
