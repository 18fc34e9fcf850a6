/*
 * Changes the palette registers, raising the generation even when the value stays the same.
 */
#include "vga/palette.h"

namespace platform::vga {

// Bits 2 and 4: red 0xaa, green 0x55.
static_assert(Palette::ega_rgb(0x14) == 0xaa5500, "brown");
static_assert(Palette::ega_rgb(0x3f) == 0xffffff, "white");
static_assert(Palette::ega_rgb(0x39) == 0x5555ff, "light blue");

void Palette::reset() {
    registers_ = kDefault;
    ++generation_;
}

void Palette::set(int index, uint8_t ega_colour) {
    registers_[index & 0x0f] = ega_colour & 0x3f;
    ++generation_;
}

}  // namespace platform::vga
