// The 8x16 character generator of the text mode: 256 glyphs in code page 437
// order, 16 bytes each, bit 7 the leftmost pixel. Generated at build time
// from a Debian console font.
#pragma once

#include <array>
#include <cstdint>

namespace platform::vga {

extern const std::array<uint8_t, 256 * 16> kFont8x16;

}  // namespace platform::vga
