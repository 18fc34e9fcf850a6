/*
 * Fits a 4:3 picture or window into the room a display leaves, by integer arithmetic alone and
 * with no state kept. place_picture takes its area from picture_area, centres it, and lets that
 * area's width settle the text cells, which in turn settle the source size. The window functions
 * share four_by_three and the 640x480 raster.
 */
#include "host/placement.h"

#include <algorithm>

namespace platform::host {

namespace {

constexpr Size kRaster{640, 480};

// The largest 4:3 area inside `area`, filling one of its sides.
Size four_by_three(Size area) {
    // Each side is capped by what the other allows: 1920x1080 gives min(1920, 1440) by min(1080,
    // 1440), so 1440x1080.
    return {std::min(area.width, area.height * 4 / 3), std::min(area.height, area.width * 3 / 4)};
}

Size picture_area(Size display, Presentation presentation) {
    switch (presentation) {
        case Presentation::Stretch:
            return display;
        case Presentation::Integer:
            // The tighter side decides: 1920x1080 gives min(3, 2) = 2, so 1280x960; at 0 the 4:3
            // area below is used.
            if (const int k =
                    std::min(display.width / kRaster.width, display.height / kRaster.height);
                k > 0)
                return {k * kRaster.width, k * kRaster.height};
            break;
        case Presentation::Fill:
            break;
    }
    return four_by_three(display);
}

}  // namespace

Placement place_picture(Size display, const PictureShape& shape, Presentation presentation) {
    display = {std::max(display.width, 0), std::max(display.height, 0)};
    const Size area = picture_area(display, presentation);
    Placement placement;
    // Must come before the source size, which depends on the cells chosen.
    if (!vga::is_graphics(shape.mode) && area.width < shape.width)
        placement.cells = TextCellWidth::Eight;
    placement.source = {shape.width_with(placement.cells), shape.height};
    placement.destination = {(display.width - area.width) / 2, (display.height - area.height) / 2,
                             area.width, area.height};
    return placement;
}

Size window_size(Size usable) {
    const Size room = {std::max(usable.width, 0), std::max(usable.height, 0)};
    const Size nine_tenths = four_by_three({room.width * 9 / 10, room.height * 9 / 10});
    // Raising to 640x480 here would outgrow the desktop.
    if (room.width < kRaster.width || room.height < kRaster.height) return nine_tenths;
    return {std::max(nine_tenths.width, kRaster.width),
            std::max(nine_tenths.height, kRaster.height)};
}

Size window_size_on(Size usable, std::optional<Size> kept) {
    if (kept && kept->width <= usable.width && kept->height <= usable.height) return *kept;
    return window_size(usable);
}

Size minimum_window_size(Size usable) {
    return {std::clamp(usable.width, 0, kRaster.width),
            std::clamp(usable.height, 0, kRaster.height)};
}

}  // namespace platform::host
