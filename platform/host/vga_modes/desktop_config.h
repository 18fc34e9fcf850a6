// What switching a display to a VGA signal changed on the X server, kept so
// it can be given back: the CRTC's configuration as the desktop had it, the
// screen's size, and the modes listed on outputs or made for the switch.
//
// It travels to the desktop watcher as one line of text, so the watcher
// can put it back after testpat has gone (watcher/give_back_watcher.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::host::vga_modes {

// An X resource id (XID), without Xlib's header.
using Xid = unsigned long;

struct DesktopConfig {
    Xid root = 0;  // of the X screen the CRTC belongs to
    Xid crtc = 0;
    Xid mode = 0;
    int x = 0;
    int y = 0;
    int rotation = 1;  // RandR's rotation and reflection bits; 1 is none
    std::vector<Xid> outputs;
    int screen_width = 0;
    int screen_height = 0;
    int screen_mm_width = 0;
    int screen_mm_height = 0;

    struct Listed {
        Xid output = 0;
        Xid mode = 0;
        bool operator==(const Listed&) const = default;
    };
    std::vector<Listed> listed;  // modes added to an output's list
    std::vector<Xid> created;    // modes made on the server

    bool operator==(const DesktopConfig&) const = default;
};

// The configuration of the X server named `display`.
struct HeldDesktop {
    std::string display;
    DesktopConfig config;
    bool operator==(const HeldDesktop&) const = default;
};

// One line, without its newline; and back (nullopt for anything else).
std::string to_line(const HeldDesktop& held);
std::optional<HeldDesktop> from_line(std::string_view line);

}  // namespace platform::host::vga_modes
