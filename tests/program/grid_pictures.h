// The convergence pictures as their geometry gives them.
#pragma once

#include <cstdint>

#include "support/image.h"

namespace testpat::testing {

// Lines every 40 pixels across and down (x = 40k, y = 40k) in `line`, and
// over them the one-pixel frame along the screen edges in `frame`.
Image crosshatch(uint8_t line, uint8_t frame);

// Single pixels at x = 39n, y = 39m in `dot`; no frame.
Image dot_grid(uint8_t dot);

}  // namespace testpat::testing
