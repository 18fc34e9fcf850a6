/*
 * Builds the ordered list of drivers to try: one function filters and reorders SDL's own list, the
 * other splits the user's list and filters nothing but empty names.
 */
#include "host/sdl/video_drivers.h"

#include <algorithm>
#include <array>

namespace platform::host::sdl {

namespace {
constexpr std::array<std::string_view, 3> kInvisible = {"offscreen", "dummy", "evdev"};
}  // namespace

std::vector<std::string> video_drivers_to_try(const std::vector<std::string>& available,
                                              WaylandSetting wayland) {
    std::vector<std::string> drivers;
    for (const std::string& name : available) {
        if (std::find(kInvisible.begin(), kInvisible.end(), name) != kInvisible.end()) continue;
        if (name == "wayland" && !wayland.reachable) continue;
        drivers.push_back(name);
    }
    const auto found = std::find(drivers.begin(), drivers.end(), "wayland");
    // Only wayland moves; the rest keep SDL's order: x11, wayland, KMSDRM becomes wayland, x11,
    // KMSDRM.
    if (wayland.named && found != drivers.end()) std::rotate(drivers.begin(), found, found + 1);
    return drivers;
}

std::vector<std::string> named_video_drivers(std::string_view named) {
    std::vector<std::string> drivers;
    while (!named.empty()) {
        const size_t comma = named.find(',');
        const std::string_view name = named.substr(0, comma);
        if (!name.empty()) drivers.emplace_back(name);
        // Without the npos case, comma + 1 would wrap to 0 and the last name would be read
        // forever.
        named = comma == std::string_view::npos ? std::string_view() : named.substr(comma + 1);
    }
    return drivers;
}

}  // namespace platform::host::sdl
