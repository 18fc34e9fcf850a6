// The picture through the kernel's mode setting (KMS), on any KMS driver:
// two dumb buffers flipped at vertical blank on the CRTC of one connected
// display, no GL. The displays are those of every card testpat can be the
// master of, card after card; the picture moves from one to the next,
// across cards too, and a switch to another terminal gives up every card.
//
// Taking a display saves its CRTC's configuration (the text console's,
// usually) the first time, and gives that back whenever the picture leaves
// it: on the next display, at the end, and whenever the console is
// switched away, however often the console comes back in between. After a
// crash the kernel gives its console its own configuration back when the
// device is closed and the console is in text mode again (the watcher,
// host/watcher).
//
// With the VGA's modes asked for, the CRTC runs the signal of each mode the
// adapter shows, as a mode defined here (kms_mode.h), whatever the
// connector lists: a driver that refuses one keeps the display's own mode
// for it, said once in one line.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/console/kms_device.h"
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
    // The connected displays of every DRM device testpat can be the master
    // of, the devices in the order of their numbers; the picture on display
    // `options.display`. Throws ScreenUnavailable.
    static std::unique_ptr<KmsScreen> open(const Options& options);
    // The same on `devices`.
    static std::unique_ptr<KmsScreen> open_on(std::vector<std::unique_ptr<KmsDevice>> devices,
                                              const Options& options);
    // Whether the machine has a DRM device node at all.
    static bool device_present();
    ~KmsScreen() override;

    Size size() const override;
    vga::Duration refresh_period() const override;
    bool reports_vblanks() const override { return vblanks_; }
    Canvas back_buffer() override;
    bool flip() override;
    bool request_vblank() override;
    int event_descriptor() const override { return device().descriptor(); }
    Events read_events() override;
    bool show_vga_mode(std::optional<vga::Mode> mode) override;
    bool carries(vga::Mode mode) const override { return vga_mode_ == mode; }
    bool next_display() override;
    void release() override;
    bool acquire() override;
    std::string why() const override { return why_; }

  private:
    // What a CRTC was doing before the picture came.
    struct Saved {
        KmsCrtcConfig config;
        std::vector<uint32_t> connectors;
    };
    struct Output {
        size_t device = 0;
        uint32_t connector = 0;
        std::string name;  // "HDMI-A-1"
        uint32_t crtc = 0;
        int crtc_index = 0;
        drmModeModeInfo own_mode{};
        std::optional<Saved> original;  // read when the picture first came
    };

    KmsScreen(std::vector<std::unique_ptr<KmsDevice>> devices, std::vector<Output> outputs,
              const Options& options);
    static std::vector<Output> outputs_of(const KmsDevice& device, size_t index);
    // The device of the current output.
    KmsDevice& device() const { return *devices_[outputs_[current_].device]; }
    // Puts the picture on output `index` in its own mode; false with why_.
    bool take(size_t index);
    void give_back();
    bool set_crtc(const drmModeModeInfo& mode);
    bool failed(const std::string& what);

    std::vector<std::unique_ptr<KmsDevice>> devices_;
    std::vector<Output> outputs_;
    size_t current_ = 0;
    bool vga_modes_;
    bool showing_ = false;  // the picture is on the current output's CRTC
    drmModeModeInfo mode_{};
    std::optional<vga::Mode> vga_mode_;
    std::array<bool, 3> refused_{};
    std::array<std::unique_ptr<KmsBuffer>, 2> buffers_;
    size_t buffers_device_ = 0;  // the device they belong to
    int front_ = 0;
    bool vblanks_ = false;
    bool master_ = true;  // of the current output's device, and not switched away
    std::string why_;
};

}  // namespace platform::host::console_host
