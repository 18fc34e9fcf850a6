/*
 * Builds a ConsoleHost from the devices present: signals are blocked, the terminal taken, a screen
 * opened and the keyboards added, and the host then owns all three. The host's constructor reads
 * the terminal and the screen, so both must be ready before it.
 */
#include "host/console/console_start.h"

#include "host/console/framebuffer_screen.h"
#include "host/console/kms_screen.h"

namespace platform::host::console_host {

bool console_display_present() {
    return KmsScreen::device_present() || FramebufferScreen::device_present();
}

std::unique_ptr<ConsoleHost> start_console_host(
    const ConsoleOptions& options, const std::function<void(const std::string&)>& hold) {
    // Before the terminal sends them: their default action ends a process.
    block_terminal_signals();
    ConsoleHost::Parts parts;
    parts.terminal = Terminal::open();
    if (parts.terminal)
        parts.terminal->take([&hold](const TerminalSettings& settings) {
            if (hold) hold(to_line(settings));
        });
    // Presence alone decides: the framebuffer is not tried when opening a DRM device fails.
    if (KmsScreen::device_present()) {
        parts.screen = KmsScreen::open({options.display, options.vga_modes});
    } else {
        // Counted from 0 here but from 1 in the message: 1 is reported as display 2.
        if (options.display > 0)
            throw ScreenUnavailable("there is no display " +
                                    std::to_string(static_cast<long long>(options.display) + 1) +
                                    " (the framebuffer is one)");
        parts.screen = FramebufferScreen::open();
    }
    parts.keyboards = std::make_unique<Keyboards>();
    return std::make_unique<ConsoleHost>(std::move(parts), options.presentation, options.vga_modes);
}

}  // namespace platform::host::console_host
