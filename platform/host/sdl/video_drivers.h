// Which of SDL's video drivers may show the picture, in which order.
//
// SDL 2.26 tries X11 before Wayland, so a Wayland desktop, which runs
// Xwayland beside itself and sets DISPLAY too, would get the picture
// through Xwayland: one more process between the picture and the display,
// and on a scaled output a picture the compositor resamples. Where
// WAYLAND_DISPLAY names a compositor, Wayland is tried first (and only
// where the compositor has what SDL needs, wayland_probe.h).
//
// SDL falls back on drivers that draw into memory only (offscreen, dummy,
// and dummy with evdev input) when no display answers, and the program
// would then run where no one can see it, or stop it. Those are tried only
// when the user names one. Wayland is left out where there is no compositor
// to find (neither WAYLAND_DISPLAY nor XDG_RUNTIME_DIR set).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::host::sdl {

struct WaylandSetting {
    bool reachable = false;  // WAYLAND_DISPLAY or XDG_RUNTIME_DIR set
    bool named = false;      // WAYLAND_DISPLAY set
};

// `available` in SDL's order of preference.
std::vector<std::string> video_drivers_to_try(const std::vector<std::string>& available,
                                              WaylandSetting wayland);

// The drivers a user named, as SDL_VIDEODRIVER takes them: one, or several
// separated by commas, tried in that order.
std::vector<std::string> named_video_drivers(std::string_view named);

}  // namespace platform::host::sdl
