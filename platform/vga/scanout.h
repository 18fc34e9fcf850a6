// Scan-out: the visible picture of the adapter as RGB at the mode's own
// resolution (720x400 in text mode, 640x350 or 640x480 in graphics), the way
// the VGA's serialiser and DAC would send it to the monitor.
#pragma once

#include <cstdint>
#include <vector>

#include "vga/adapter.h"

namespace platform::vga {

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // width * height, rows top to bottom

    Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Writes timing(mode).width x height pixels to `out`, rows `pitch` pixels
// apart.
void scan_out(const Adapter& adapter, BlinkState blink, Rgb* out, int pitch);

// The same into a Frame, resized to the mode's picture.
void scan_out(const Adapter& adapter, BlinkState blink, Frame& frame);

}  // namespace platform::vga
