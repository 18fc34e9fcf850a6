// Which of SDL's video drivers may show the picture. SDL falls back on
// drivers that draw into memory only (offscreen, dummy, and dummy with evdev
// input) when no display answers, and the program would then run where no
// one can see it, or stop it. Those are tried only when the user names one
// in SDL_VIDEODRIVER. Wayland is left out where there is no compositor to
// find (neither WAYLAND_DISPLAY nor XDG_RUNTIME_DIR set), so its client
// library does not complain on standard error before the program can say
// what went wrong.
#pragma once

#include <string>
#include <vector>

namespace platform::host::sdl {

// `available` in SDL's order of preference.
std::vector<std::string> video_drivers_to_try(const std::vector<std::string>& available,
                                              bool wayland_reachable);

}  // namespace platform::host::sdl
