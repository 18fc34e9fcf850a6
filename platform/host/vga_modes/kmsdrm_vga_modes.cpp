/*
 * Switches the window to a listed display mode that fits the VGA mode, and remembers what is
 * showing so that a repeated request is skipped. The first failure asks for the desktop's full
 * screen again and ends all further attempts by this object.
 */
#include "host/vga_modes/kmsdrm_vga_modes.h"

#include <cmath>
#include <utility>

#include "host/vga_modes/signal_timing.h"

namespace platform::host::vga_modes {

namespace {

// Rounds to the nearest hertz, 59.94 to 60, to compare with SDL's whole numbers.
int whole_hz(vga::Mode mode) {
    return static_cast<int>(std::lround(refresh_hz(vga_signal(mode))));
}

}  // namespace

std::optional<int> KmsdrmVgaModes::refresh_hz() const {
    if (!showing_) return {};
    return whole_hz(*showing_);
}

bool KmsdrmVgaModes::show(std::optional<vga::Mode> mode) {
    const int display = SDL_GetWindowDisplayIndex(window_);
    // Cleared even when the call returns early, so one refit forces at most one new pass.
    const bool refit = std::exchange(refit_, false);
    if (refused_ || (mode == showing_ && display == display_ && !refit)) return false;
    display_ = display;
    if (!mode) {
        showing_.reset();
        return true;
    }
    const Signal signal = vga_signal(*mode);
    for (int i = 0; i < SDL_GetNumDisplayModes(display); ++i) {
        SDL_DisplayMode listed{};
        if (SDL_GetDisplayMode(display, i, &listed) != 0) continue;
        if (listed.w != signal.h_visible || listed.h != signal.v_visible ||
            listed.refresh_rate != whole_hz(*mode))
            continue;
        if (SDL_SetWindowDisplayMode(window_, &listed) != 0 ||
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0)
            return refuse(SDL_GetError());
        showing_ = mode;
        return true;
    }
    return refuse("the console's display lists no " + describe(signal));
}

bool KmsdrmVgaModes::refuse(const std::string& why) {
    say_desktop_mode_kept(why);
    refused_ = true;
    showing_.reset();
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    // True here too: the window's mode may have changed.
    return true;
}

}  // namespace platform::host::vga_modes
