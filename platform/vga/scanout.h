// Scan-out: the visible picture of the adapter as RGB at the mode's own
// resolution (720x400 in text mode, 640x350 or 640x480 in graphics), the way
// the VGA's serialiser and DAC would send it to the monitor.
#pragma once

#include "vga/adapter.h"
#include "vga/frame.h"

namespace platform::vga {

// How a pixel's colour is laid in its 32 bits: Xrgb 0x00RRGGBB, or the bytes
// R, G, B and 255 in memory order, as an HTML canvas takes them.
enum class PixelFormat { Xrgb, CanvasRgba };

// Writes timing(mode).width x height pixels to `out`, rows `pitch` pixels
// apart; with eight-dot cells text mode is 640 pixels wide.
void scan_out(const Adapter& adapter, BlinkState blink, Rgb* out, int pitch,
              TextCellWidth cells = TextCellWidth::Nine, PixelFormat format = PixelFormat::Xrgb);

// The same into a Frame, resized to the mode's picture.
void scan_out(const Adapter& adapter, BlinkState blink, Frame& frame);

}  // namespace platform::vga
