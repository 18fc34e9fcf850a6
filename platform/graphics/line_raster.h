// One-pixel solid lines with exact clipping.
//
// A line is walked along its major axis (x when |dx| >= |dy|), one pixel per
// step, both end points included. At step i of n the minor axis has moved
// round(i * rise / n) pixels; a step exactly halfway between two rows (or
// columns) takes the one farther from the start point. Clipping only leaves
// out the pixels that fall off the canvas: the pixels drawn inside it are
// exactly those of the whole line, however far off the canvas it runs.
#pragma once

#include <cstdint>

#include "graphics/canvas.h"

namespace platform::graphics {

void draw_line(const Canvas& canvas, int x1, int y1, int x2, int y2, uint8_t colour);

}  // namespace platform::graphics
