// The picture on the firmware's framebuffer (/dev/fb0, from efifb or
// vesafb), where no DRM device exists: one buffer, drawn at the vertical
// blanks of the mode's own clock, since such a framebuffer can neither
// flip nor say when its display refreshes.
#pragma once

#include <memory>

#include "host/console/kms_screen.h"
#include "host/console/screen.h"

namespace platform::host::console_host {

class FramebufferScreen final : public Screen {
  public:
    // Throws ScreenUnavailable.
    static std::unique_ptr<FramebufferScreen> open();
    static bool device_present();
    ~FramebufferScreen() override;

    Size size() const override { return size_; }
    // Nothing says it; a display the firmware set up runs at 60 Hz.
    vga::Duration refresh_period() const override { return vga::Duration{16'666'667}; }
    bool reports_vblanks() const override { return false; }
    Canvas back_buffer() override { return {pixels_, pitch_, size_, 0}; }
    bool flip() override { return true; }
    bool request_vblank() override { return false; }
    int event_descriptor() const override { return -1; }
    Events read_events() override { return {}; }
    bool show_vga_mode(std::optional<vga::Mode>) override { return false; }
    bool carries(vga::Mode) const override { return false; }
    bool next_display() override { return false; }
    void release() override {}
    bool acquire() override { return true; }
    std::string why() const override { return {}; }

  private:
    FramebufferScreen(int fd, void* mapping, size_t bytes, vga::Rgb* pixels, Size size, int pitch)
        : fd_(fd), mapping_(mapping), bytes_(bytes), pixels_(pixels), size_(size), pitch_(pitch) {}

    int fd_;
    void* mapping_;
    size_t bytes_;
    vga::Rgb* pixels_;  // the visible picture's first pixel
    Size size_;
    int pitch_;
};

}  // namespace platform::host::console_host
