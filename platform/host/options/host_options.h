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
};

}  // namespace platform::host
