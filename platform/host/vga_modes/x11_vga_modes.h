// The VGA's modes on an X server: the CRTC showing the window is switched
// with RandR (randr_switch.h), and the full-screen window is fitted to the
// picture the CRTC shows then. Where the server has RandR 1.5 monitors,
// the display the window is on is one of them, switched only when it is
// one CRTC's whole picture (monitor_crtc.h). SDL does not notice a mode it did not set
// (its displays keep the desktop's size), so the window is moved and sized
// here, on the X server, and SDL reads the new size from the server's
// answer at once.
//
// The first refusal keeps the desktop's mode for the rest of the run.
#pragma once

#include <optional>

#include "host/vga_modes/monitor_crtc.h"
#include "host/vga_modes/randr_switch.h"
#include "host/vga_modes/vga_modes.h"

namespace platform::host::vga_modes {

class X11VgaModes final : public VgaModes {
  public:
    // `display` is SDL's connection; `x_window` the window's now (a new
    // renderer may give it another, which is asked for when needed).
    X11VgaModes(SDL_Window* window, _XDisplay* display, Xid x_window,
                watcher::GiveBackWatcher* watcher);
    // Hands what it holds to the watcher, or gives it back itself.
    ~X11VgaModes() override;
    X11VgaModes(const X11VgaModes&) = delete;
    X11VgaModes& operator=(const X11VgaModes&) = delete;

    bool show(std::optional<vga::Mode> mode) override;
    bool carries(vga::Mode mode) const override { return showing_ == mode; }
    std::optional<int> refresh_hz() const override;
    void window_refitted() override { refit_ = true; }

  private:
    struct Shown {
        std::optional<vga::Mode> mode;
        int display = -1;
        bool operator==(const Shown&) const = default;
    };

    // The CRTC whose picture is the whole display the window is on, SDL's
    // display `display` where the server has no monitors.
    MonitorCrtc crtc_of_display(int display);
    // Runs `found.crtc` at `mode`'s signal, or refuses for `found.why`.
    bool switch_to(vga::Mode mode, const MonitorCrtc& found);
    // Gives the desktop's mode back; the window is fitted to it if `fit`.
    bool give_back(bool fit);
    bool refuse(const std::string& why);
    void hold();
    void fit_window(const Area& area);

    SDL_Window* window_;
    _XDisplay* display_;
    watcher::GiveBackWatcher* watcher_;
    RandrSwitch randr_;
    std::optional<Shown> last_;
    std::optional<DesktopConfig> held_;
    Area held_area_;                    // the display it showed on the desktop
    std::optional<vga::Mode> showing_;  // the CRTC runs its signal
    std::string display_name_;
    bool refit_ = false;
    bool refused_ = false;
};

}  // namespace platform::host::vga_modes
