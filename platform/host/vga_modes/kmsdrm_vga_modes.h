// The VGA's modes on the bare console, through SDL's KMS/DRM driver, which
// sets only the modes the connector lists: one of the mode's size and
// refresh (in whole hertz, as SDL gives them) is used where listed, by
// making the window full screen in it; the desktop's full screen gives the
// console's own mode back, and so does SDL when testpat ends (the kernel's
// console takes its mode back itself after a crash).
//
// SDL does not say a listed mode's blanking or sync polarities, so the
// match is by size and rate only. Not tested here: no console to take.
#pragma once

#include "host/vga_modes/vga_modes.h"

namespace platform::host::vga_modes {

class KmsdrmVgaModes final : public VgaModes {
  public:
    explicit KmsdrmVgaModes(SDL_Window* window) : window_(window) {}

    bool show(std::optional<vga::Mode> mode) override;
    bool carries(vga::Mode mode) const override { return showing_ == mode; }
    std::optional<int> refresh_hz() const override;
    void window_refitted() override { refit_ = true; }

  private:
    bool refuse(const std::string& why);

    SDL_Window* window_;
    std::optional<vga::Mode> showing_;
    int display_ = -1;
    bool refit_ = false;
    bool refused_ = false;
};

}  // namespace platform::host::vga_modes
