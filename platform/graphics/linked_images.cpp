#include "graphics/linked_images.h"

#include <graphics.h>

namespace {

using platform::graphics::DriverMode;
using platform::vga::Mode;

// The adapter has no 640x200 mode, so VGALO is not offered.
constexpr DriverMode kVgaModes[] = {
    {VGAMED, Mode::Graphics640x350},
    {VGAHI, Mode::Graphics640x480},
};

}  // namespace

const bgi_driver_image EGAVGA_driver{VGA, kVgaModes};
const bgi_font_image small_font{SMALL_FONT, &platform::graphics::kSmallFont};
