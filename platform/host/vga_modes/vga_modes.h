// The VGA's own video modes, on request: while the picture is full screen,
// the display showing it runs at the signal of the adapter's mode (720x400
// or 640x350 at 70 Hz, 640x480 at 60 Hz), so a CRT receives what a VGA sent
// it; in a window, or when testpat ends, the desktop's mode is back.
//
// On X11 the output is switched with RandR (x11_vga_modes.h) where the
// display is one whole output, not a panel of tiles nor part of a split
// one; on the bare console SDL's KMS/DRM driver offers the connector's
// listed modes, and one of the same size and rate is used. Where the
// display refuses, or there is no way to switch it, the desktop's mode
// stays, said once in one line on standard error.
//
// The SDL screen calls show() with every picture it draws; nothing is done
// unless the mode, full screen or the display changed.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "host/watcher/give_back_watcher.h"
#include "vga/video_mode.h"

namespace platform::host::vga_modes {

class VgaModes {
  public:
    virtual ~VgaModes() = default;

    // The picture is `mode`, full screen on the display the window is on,
    // or (nullopt) in a window. True when the display under the window
    // changed; the window has then been fitted to it.
    virtual bool show(std::optional<vga::Mode> mode) = 0;
    // Whether the display runs `mode`'s own signal now: the picture then
    // covers it pixel for pixel, as the monitor shows it.
    virtual bool carries(vga::Mode mode) const = 0;
    // The display's refresh while it runs a VGA signal, Hz.
    virtual std::optional<int> refresh_hz() const = 0;
    // The screen fitted the window to the display as SDL knows it (which
    // is the desktop's mode): fit it to the switched display again at the
    // next show().
    virtual void window_refitted() = 0;
};

// For `window`. `watcher`, if any, gives the desktop back after testpat
// has gone; without one, it is given back in process.
std::unique_ptr<VgaModes> make_vga_modes(SDL_Window* window, watcher::GiveBackWatcher* watcher);

// The one line said when the display keeps the desktop's mode.
void say_desktop_mode_kept(const std::string& why);

}  // namespace platform::host::vga_modes
