// Only drivers that put the picture where someone can see it are tried.
#include "host/sdl/video_drivers.h"

#include <gtest/gtest.h>

namespace {

using platform::host::sdl::video_drivers_to_try;
using Drivers = std::vector<std::string>;

TEST(VideoDrivers, OnlyVisibleDriversInSdlsOrder) {
    const Drivers sdl_2_26 = {"x11", "wayland", "KMSDRM", "offscreen", "dummy", "evdev"};
    const struct {
        Drivers available;
        bool wayland_reachable;
        Drivers expected;
    } cases[] = {
        {sdl_2_26, true, {"x11", "wayland", "KMSDRM"}},
        {sdl_2_26, false, {"x11", "KMSDRM"}},
        {{"wayland", "x11"}, true, {"wayland", "x11"}},
        {{"offscreen", "dummy", "evdev"}, true, {}},
        {{}, true, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(video_drivers_to_try(c.available, c.wayland_reachable), c.expected);
}

}  // namespace
