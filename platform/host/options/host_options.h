// What the user asked of the host on the command line.
#pragma once

#include "host/presentation.h"

namespace platform::host {

struct HostOptions {
    bool start_in_window = false;
    int display = 0;  // 0-based
    Presentation presentation = Presentation::Fill;
    // Switch the display to each mode's own VGA signal while it is shown.
    bool vga_modes = false;
};

}  // namespace platform::host
