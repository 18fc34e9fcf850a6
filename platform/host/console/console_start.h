// The console host made from what the machine has: its virtual terminal
// taken, the first DRM device with a display (or else the firmware's
// framebuffer), and every keyboard.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/console/console_host.h"
#include "host/presentation.h"

namespace platform::host::console_host {

struct ConsoleOptions {
    int display = 0;  // 0-based
    Presentation presentation = Presentation::Fill;
    bool vga_modes = false;
};

// Whether a display the console host can drive is there: a DRM device or
// a framebuffer.
bool console_display_present();

// Throws ScreenUnavailable, having given back what it took. `hold` is told
// what to give back after testpat has gone (one line), before anything is
// changed. Call before any thread exists.
std::unique_ptr<ConsoleHost> start_console_host(
    const ConsoleOptions& options, const std::function<void(const std::string&)>& hold);

}  // namespace platform::host::console_host
