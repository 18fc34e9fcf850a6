// A look at the Wayland compositor before SDL's Wayland driver is tried.
//
// SDL 2.26 assumes much of a compositor and does not check: without
// wl_compositor or wl_seat its video initialisation crashes (weston's
// headless backend has no seat), without xdg_wm_base the window never
// comes up and the program waits for ever, without wl_shm or any wl_output
// it fails after loading the GL driver. And where the seat has keyboards
// but none is its keyboard yet (wlroots compositors, after the keyboard
// last used was unplugged), the keyboard SDL makes gets no keymap, and
// the first modifiers event crashes it. Where the probe finds any of
// these, the driver is not tried: another one is, or the program says
// which display it could not use, and why, in its one line.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace platform::host::sdl {

struct WaylandCompositor {
    // WAYLAND_DISPLAY, or the name libwayland falls back on.
    std::string name;
    bool reachable = false;
    // Interfaces SDL needs that the compositor does not offer.
    std::vector<std::string> missing;
    bool keyboard_without_keymap = false;
    // Where it could not be reached: why, as libwayland or the system says.
    std::string unreachable_because = {};

    bool usable() const { return reachable && missing.empty() && !keyboard_without_keymap; }
    // For the list of drivers tried: "wayland on wayland-1 without wl_seat",
    // "wayland on wayland-0 (no compositor there)".
    std::string describe() const;
};

// The interfaces among `offered` that SDL's Wayland driver cannot do
// without and that are missing, in a fixed order.
std::vector<std::string> missing_for_sdl(const std::set<std::string>& offered);

// WAYLAND_DISPLAY, or the name libwayland falls back on.
std::string wayland_display_name();

// Connects to the compositor SDL would use, lists its globals, looks at
// the seat's keyboard, and disconnects. Leaves nothing behind.
WaylandCompositor probe_wayland_compositor();

}  // namespace platform::host::sdl
