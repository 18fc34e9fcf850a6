// A drawing surface: one pixel page as rows of colour-index bytes. The
// rasterisers write through it and clip to it; they never see the adapter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform::graphics {

struct Canvas {
    std::span<uint8_t> pixels;  // width * height bytes, rows top to bottom
    int width = 0;
    int height = 0;

    bool empty() const { return pixels.empty() || width <= 0 || height <= 0; }
    uint8_t* row(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }
};

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

}  // namespace platform::graphics
