// The picture through the kernel's mode setting (KMS), on any KMS driver:
// two dumb buffers flipped at vertical blank on the CRTC of one connected
// display, no GL.
//
// Taking a display saves its CRTC's configuration (the text console's,
// usually) and gives it back when the picture leaves it: on the next
// display, at the end, and whenever the console is switched away. After a
// crash the kernel gives its console its own configuration back when the
// device is closed and the console is in text mode again (console_watcher.h).
//
// With the VGA's modes asked for, the CRTC runs the signal of each mode the
// adapter shows, as a mode defined here (kms_mode.h), whatever the
// connector lists: a driver that refuses one keeps the display's own mode
// for it, said once in one line.
#pragma once

#include <xf86drmMode.h>

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/console/dumb_buffer.h"
#include "host/console/screen.h"

namespace platform::host::console_host {

// No display can be had; what() is one line for a person.
class ScreenUnavailable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class KmsScreen final : public Screen {
  public:
    struct Options {
        int display = 0;  // among the connected displays, 0-based
        bool vga_modes = false;
    };
    // The first DRM device with a connected display. Throws
    // ScreenUnavailable.
    static std::unique_ptr<KmsScreen> open(const Options& options);
    // Whether the machine has a DRM device node at all.
    static bool device_present();
    ~KmsScreen() override;

    Size size() const override;
    vga::Duration refresh_period() const override;
    bool reports_vblanks() const override { return vblanks_; }
    Canvas back_buffer() override;
    bool flip() override;
    bool request_vblank() override;
    int event_descriptor() const override { return drm_; }
    Events read_events() override;
    bool show_vga_mode(std::optional<vga::Mode> mode) override;
    bool carries(vga::Mode mode) const override { return vga_mode_ == mode; }
    bool next_display() override;
    void release() override;
    bool acquire() override;
    std::string why() const override { return why_; }

  private:
    struct Output {
        uint32_t connector = 0;
        std::string name;  // "HDMI-A-1"
        uint32_t crtc = 0;
        int crtc_index = 0;
        drmModeModeInfo own_mode{};
    };
    // The CRTC as it was before the picture came.
    struct Saved {
        uint32_t crtc = 0;
        uint32_t framebuffer = 0;
        int x = 0;
        int y = 0;
        bool mode_valid = false;
        drmModeModeInfo mode{};
        std::vector<uint32_t> connectors;
    };

    KmsScreen(int drm, std::vector<Output> outputs, const Options& options);
    // Puts the picture on output `index` in `mode`; false with why_.
    bool take(size_t index);
    void give_back();
    bool make_buffers(Size size);
    bool set_crtc(const drmModeModeInfo& mode);
    bool failed(const std::string& what);
    uint32_t vblank_crtc_bits() const;

    static void on_flip(int drm, unsigned sequence, unsigned seconds, unsigned microseconds,
                        void* screen);
    static void on_vblank(int drm, unsigned sequence, unsigned seconds, unsigned microseconds,
                          void* screen);

    int drm_;
    std::vector<Output> outputs_;
    size_t current_ = 0;
    bool vga_modes_;
    std::optional<Saved> saved_;
    drmModeModeInfo mode_{};
    std::optional<vga::Mode> vga_mode_;
    std::array<bool, 3> refused_{};
    std::array<std::unique_ptr<DumbBuffer>, 2> buffers_;
    int front_ = 0;
    bool vblanks_ = false;
    bool master_ = true;
    Events events_;
    std::string why_;
};

}  // namespace platform::host::console_host
