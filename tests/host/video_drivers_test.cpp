// Only drivers that put the picture where someone can see it are tried,
// Wayland first where WAYLAND_DISPLAY names a compositor.
#include "host/sdl/video_drivers.h"

#include <gtest/gtest.h>

namespace {

using platform::host::sdl::named_video_drivers;
using platform::host::sdl::video_drivers_to_try;
using platform::host::sdl::WaylandSetting;
using Drivers = std::vector<std::string>;

// The drivers keep the order in which they are available, apart from wayland, which moves to the
// front when both flags are set and is dropped when neither is. It is never added: with only x11
// and KMSDRM available the answer is just those two, even when a compositor is named.
TEST(VideoDrivers, OnlyVisibleDriversWaylandFirstWhereNamed) {
    const Drivers sdl_2_26 = {"x11", "wayland", "KMSDRM", "offscreen", "dummy", "evdev"};
    // With the first flag alone, wayland may be tried but gets no preference and stays where the
    // available list has it.
    constexpr WaylandSetting kRuntimeDirOnly{true, false};
    constexpr WaylandSetting kNamed{true, true};
    constexpr WaylandSetting kNone{false, false};
    const struct {
        Drivers available;
        WaylandSetting wayland;
        Drivers expected;
    } cases[] = {
        {sdl_2_26, kRuntimeDirOnly, {"x11", "wayland", "KMSDRM"}},
        {sdl_2_26, kNamed, {"wayland", "x11", "KMSDRM"}},
        {sdl_2_26, kNone, {"x11", "KMSDRM"}},
        {{"KMSDRM", "x11", "dummy", "wayland"}, kNamed, {"wayland", "KMSDRM", "x11"}},
        {{"wayland", "x11"}, kRuntimeDirOnly, {"wayland", "x11"}},
        {{"x11", "KMSDRM"}, kNamed, {"x11", "KMSDRM"}},
        {{"offscreen", "dummy", "evdev"}, kNamed, {}},
        {{}, kNamed, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(video_drivers_to_try(c.available, c.wayland), c.expected);
}

// What SDL_VIDEODRIVER holds, as SDL itself reads it.
TEST(VideoDrivers, NamedDriversAreTakenInTheirOrder) {
    // Empty names between or after commas are skipped, so "kmsdrm,,wayland," gives two drivers.
    // Names keep the spelling they were given: "kmsdrm" is not turned into the "KMSDRM" of the
    // available list.
    const struct {
        const char* named;
        Drivers expected;
    } cases[] = {
        {"x11", {"x11"}},
        {"wayland,x11", {"wayland", "x11"}},
        {"kmsdrm,,wayland,", {"kmsdrm", "wayland"}},
        {",", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(named_video_drivers(c.named), c.expected) << c.named;
}

}  // namespace
