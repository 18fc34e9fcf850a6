// The program's icon as X11's _NET_WM_ICON carries it: for each size, from
// 16x16 up, its width and its height, then its pixels row by row as
// 0xAARRGGBB, alpha not premultiplied. Converted at build time from the
// icon's PNG files (tools/icongen).
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::host::sdl {

extern const uint32_t kWindowIcon[];
extern const size_t kWindowIconLength;

}  // namespace platform::host::sdl
