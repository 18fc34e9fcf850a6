// The program's icon as X11's _NET_WM_ICON carries it: for each size, from
// 16x16 up, its width and its height, then its pixels row by row as
// 0xAARRGGBB, alpha not premultiplied. Each item is a long, as Xlib passes
// 32-bit items, so that the table goes to the server as it stands. Converted
// at build time from the icon's PNG files (tools/icongen).
#pragma once

#include <cstddef>

namespace platform::host::sdl {

extern const unsigned long kWindowIcon[];
extern const size_t kWindowIconLength;

}  // namespace platform::host::sdl
