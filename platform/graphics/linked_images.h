// What the driver and font images linked into the program hold: the library
// finds a mode's adapter setting, or a font's strokes, through the image
// that was registered, never on disk.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/stroke_font.h"
#include "vga/video_mode.h"

namespace platform::graphics {

// One mode number of a display driver and the adapter mode it sets.
struct DriverMode {
    int16_t number;
    vga::Mode adapter_mode;
};

}  // namespace platform::graphics

struct bgi_driver_image {
    int16_t driver;  // the driver number initgraph is given
    // Lowest resolution first; autodetection picks the last.
    std::span<const platform::graphics::DriverMode> modes;
};

struct bgi_font_image {
    int16_t font;  // the font number settextstyle is given
    const platform::graphics::StrokeFont* strokes;
};
