// What the user asked of the host on the command line.
#pragma once

#include <string>

#include "host/presentation.h"

namespace platform::host {

struct HostOptions {
    bool start_in_window = false;
    int display = 0;  // 0-based
    Presentation presentation = Presentation::Fill;
    // Switch the display to each mode's own VGA signal while it is shown.
    bool vga_modes = false;
    // The screen to start on (host/start_screens.h), or empty: the menu.
    std::string start_screen{};
    // A display number too large for `display` (which is then the largest
    // int), as the user typed it, for the line that says it is not there.
    std::string display_beyond_int = {};
    // What to show it through ("x11", "wayland", "console" for the bare
    // console); empty: chosen from the environment.
    std::string video_driver = {};
};

// The display `options` name, counted from 1 as the user counts them.
std::string display_number(const HostOptions& options);

}  // namespace platform::host
