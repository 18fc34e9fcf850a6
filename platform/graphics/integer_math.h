// Exact integer division rounding down or up, for the rasterisers' rational
// coordinates (the C++ operator truncates toward zero).
#pragma once

#include <cstdint>

namespace platform::graphics {

// Both take a positive divisor.
constexpr int64_t floor_div(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

constexpr int64_t ceil_div(int64_t a, int64_t b) {
    return -floor_div(-a, b);
}

static_assert(floor_div(-7, 2) == -4 && floor_div(7, 2) == 3 && floor_div(-6, 2) == -3);
static_assert(ceil_div(-7, 2) == -3 && ceil_div(7, 2) == 4 && ceil_div(6, 2) == 3);

}  // namespace platform::graphics
