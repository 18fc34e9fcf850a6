/*
 * Both the picture's rectangle and a window's default size come from one fitting rule,
 * raster_area. Its callers clamp negative sizes to zero first, so an empty display gives an empty
 * area.
 */
#include "host/sdl/picture_placement.h"

#include <algorithm>

namespace platform::host::sdl {

namespace {
constexpr int kRasterWidth = 640;
constexpr int kRasterHeight = 480;

// The largest whole multiple of the raster that fits, or failing that the
// largest 4:3 area.
Size raster_area(int width, int height) {
    // The tighter side decides: 1920x1080 allows 3 across but 2 down, so the area is 1280x960.
    if (const int multiple = std::min(width / kRasterWidth, height / kRasterHeight); multiple > 0)
        return {multiple * kRasterWidth, multiple * kRasterHeight};
    // Whole 4 by 3 units keep the ratio exact: 600x400 gives min(150, 133) = 133 units, so
    // 532x399.
    const int units = std::min(width / 4, height / 3);
    return {4 * units, 3 * units};
}

}  // namespace

Placement place_picture(int display_width, int display_height, vga::Mode mode) {
    const vga::ModeTiming timing = vga::timing(mode);
    const int width = std::max(display_width, 0);
    const int height = std::max(display_height, 0);
    const Size area = raster_area(width, height);
    return {timing.width, timing.height,
            Rect{(width - area.width) / 2, (height - area.height) / 2, area.width, area.height}};
}

Size window_size(int usable_width, int usable_height) {
    return raster_area(std::max(usable_width, 0) * 9 / 10, std::max(usable_height, 0) * 9 / 10);
}

Size window_size_on(int usable_width, int usable_height, std::optional<Size> kept) {
    if (kept && kept->width <= usable_width && kept->height <= usable_height) return *kept;
    return window_size(usable_width, usable_height);
}

}  // namespace platform::host::sdl
