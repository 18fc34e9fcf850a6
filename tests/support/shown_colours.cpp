/*
 * Copies a palette's sixteen colours into a plain array, then compares them in order with the
 * fixed EGA table and words the first mismatch as a test message.
 */
#include "support/shown_colours.h"

#include "support/palette_colours.h"
#include "support/picture_files.h"

namespace testpat::testing {

ShownColours shown_colours(const platform::vga::Palette& palette) {
    ShownColours shown{};
    for (int colour = 0; colour < 16; ++colour)
        shown[colour] = palette.rgb(colour);
    return shown;
}

std::string shown_colours_difference(const ShownColours& shown, int background) {
    for (int colour = 0; colour < 16; ++colour) {
        // Only colour 0 follows the background, cut to four bits: 14 expects entry 14 there, and
        // 17 wraps to entry 1.
        const int expected = colour == 0 ? background & 15 : colour;
        if (shown[colour] == kPaletteRgb[expected]) continue;
        return "colour " + std::to_string(colour) + " shows " + rgb_hex(shown[colour]) +
               ", not colour " + std::to_string(expected) + "'s " + rgb_hex(kPaletteRgb[expected]);
    }
    return {};
}

std::string shown_colours_difference(const platform::vga::Palette& palette, int background) {
    return shown_colours_difference(shown_colours(palette), background);
}

}  // namespace testpat::testing
