// A DRM device that exists only in memory, for testing what the KMS screen
// does to the CRTCs it borrows: connectors with their encoders and CRTCs,
// framebuffers (the console's own, and the buffers the screen makes), the
// master role, and each CRTC's configuration as the kernel keeps it, which
// outlives the program that opened the device (open() gives the program's
// handle). A flip or a vertical blank asked for is reported at once on a
// pipe; unplugging the device hangs the pipe up and fails every call
// after, as a card taken away does.
//
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/console/kms_device.h"

namespace testpat::console_host {

using platform::host::Size;
using platform::host::console_host::KmsBuffer;
using platform::host::console_host::KmsConnector;
using platform::host::console_host::KmsCrtcConfig;
using platform::host::console_host::KmsEncoder;

// A mode as a monitor's EDID gives it, 60 Hz.
drmModeModeInfo listed_mode(int width, int height, bool preferred = false);
bool same_config(const KmsCrtcConfig& a, const KmsCrtcConfig& b);
std::string describe(const KmsCrtcConfig& config);

class FakeKms;
// Each device opened, in order, as a program opens the machine's cards.
std::vector<std::unique_ptr<platform::host::console_host::KmsDevice>> open_each(
    const std::vector<FakeKms*>& cards);

class FakeKms {
  public:
    // CRTCs 41, 42, ...; each display is connector 61, 62, ... with
    // encoder 51, 52, ..., which can drive every CRTC.
    struct Display {
        std::string name;
        std::vector<drmModeModeInfo> modes;
        bool connected = true;
    };
    FakeKms(int crtcs, std::vector<Display> displays);
    ~FakeKms();
    FakeKms(const FakeKms&) = delete;
    FakeKms& operator=(const FakeKms&) = delete;

    // The device as a program opens it: its master unless another program
    // holds the device. Closing it gives up the master role, and nothing
    // else.
    std::unique_ptr<platform::host::console_host::KmsDevice> open();
    std::string name = "/dev/dri/card9";
    bool open_now = false;
    bool master = false;  // the program that opened it
    bool held_elsewhere = false;

    // Someone else's picture, framebuffer `framebuffer` on `crtc` in `mode`
    // driving `connectors`: the kernel's text console, or a program that is
    // the master while the screen is not.
    void shows(uint32_t crtc, uint32_t framebuffer, const drmModeModeInfo& mode,
               const std::vector<uint32_t>& connectors);
    // The framebuffer is removed, as by the program that made it.
    void remove_framebuffer(uint32_t framebuffer);
    void unplug();
    // Modes with this pixel clock (kHz) are refused, as by a driver that
    // cannot make them.
    int refused_clock_khz = -1;

    // The connectors `crtc` drives now.
    std::vector<uint32_t> driven_by(uint32_t crtc) const;
    KmsCrtcConfig config_of(uint32_t crtc) const { return crtcs_.at(crtc); }
    // Whether `framebuffer` is one of the screen's buffers.
    bool made_here(uint32_t framebuffer) const { return made_.count(framebuffer) != 0; }
    int crtc_sets = 0;  // asked for, refused or not
    int flips = 0;
    // Called with the count of events read so far, at each read.
    int events = 0;
    std::function<void(int events)> after_event;

  private:
    class Handle;
    class Buffer;
    // The kernel's bookkeeping of a configuration set, by whoever.
    void apply(uint32_t crtc, const KmsCrtcConfig& config, const std::vector<uint32_t>& connectors);
    bool usable() const;
    void signal_event();

    std::map<uint32_t, KmsCrtcConfig> crtcs_;
    std::map<uint32_t, KmsConnector> connectors_;
    std::map<uint32_t, KmsEncoder> encoders_;
    std::set<uint32_t> framebuffers_;
    std::set<uint32_t> made_;
    uint32_t next_framebuffer_ = 200;
    int read_end_ = -1;
    int write_end_ = -1;
    bool flip_pending_ = false;
};

}  // namespace testpat::console_host
