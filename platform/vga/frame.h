// A picture as the DAC sends it: RGB pixels, rows top to bottom.
#pragma once

#include <cstddef>
#include <vector>

#include "vga/palette.h"

namespace platform::vga {

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // width * height

    void resize(int w, int h) {
        width = w;
        height = h;
        pixels.resize(static_cast<size_t>(w) * h);
    }
    Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

}  // namespace platform::vga
