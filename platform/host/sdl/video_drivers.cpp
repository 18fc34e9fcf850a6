#include "host/sdl/video_drivers.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace platform::host::sdl {

namespace {
constexpr std::array<std::string_view, 3> kInvisible = {"offscreen", "dummy", "evdev"};
}  // namespace

std::vector<std::string> video_drivers_to_try(const std::vector<std::string>& available,
                                              bool wayland_reachable) {
    std::vector<std::string> drivers;
    for (const std::string& name : available) {
        if (std::find(kInvisible.begin(), kInvisible.end(), name) != kInvisible.end()) continue;
        if (name == "wayland" && !wayland_reachable) continue;
        drivers.push_back(name);
    }
    return drivers;
}

}  // namespace platform::host::sdl
