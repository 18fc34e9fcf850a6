// What the KMS screen (kms_screen.h) asks of a DRM device: its connectors,
// encoders and CRTCs, a CRTC's configuration read and set, buffers to scan
// out, flips and vertical blanks with their events, and the master role
// that lets a program set modes. The kernel's device is drm_device.h; the
// tests have one in memory.
#pragma once

#include <xf86drmMode.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/console/screen.h"

namespace platform::host::console_host {

struct KmsConnector {
    uint32_t id = 0;
    std::string name;  // "HDMI-A-1"
    bool connected = false;
    std::vector<drmModeModeInfo> modes;
    uint32_t encoder = 0;            // the one driving it now, or 0
    std::vector<uint32_t> encoders;  // those that can
};

struct KmsEncoder {
    uint32_t id = 0;
    uint32_t crtc = 0;            // the CRTC it is driven by now, or 0
    uint32_t possible_crtcs = 0;  // bit i: the device's i-th CRTC
};

// What a CRTC shows: a framebuffer at (x, y) in a mode, or nothing.
struct KmsCrtcConfig {
    uint32_t framebuffer = 0;
    uint32_t x = 0;
    uint32_t y = 0;
    std::optional<drmModeModeInfo> mode;  // none: the CRTC is off
};

// Memory the device scans out, mapped into the process: 32-bit pixels
// 0x00RRGGBB, registered with the device as a framebuffer.
class KmsBuffer {
  public:
    virtual ~KmsBuffer() = default;
    virtual uint32_t framebuffer() const = 0;
    virtual vga::Rgb* pixels() const = 0;
    virtual int pitch() const = 0;  // in pixels
    virtual Size size() const = 0;
};

class KmsDevice {
  public:
    virtual ~KmsDevice() = default;

    // For messages: the device's path.
    virtual std::string name() const = 0;
    // Readable when an event has come; an error or hang-up on it is the
    // device gone.
    virtual int descriptor() const = 0;

    virtual std::vector<uint32_t> crtcs() const = 0;  // in the device's order
    virtual std::vector<uint32_t> connectors() const = 0;
    virtual std::optional<KmsConnector> connector(uint32_t id) const = 0;
    virtual std::optional<KmsEncoder> encoder(uint32_t id) const = 0;
    virtual std::optional<KmsCrtcConfig> crtc(uint32_t id) const = 0;

    // Each false with errno set when the device refuses.
    //
    // `config` on `crtc`, driving `connectors`; an empty configuration
    // (no framebuffer, no mode, no connectors) turns the CRTC off.
    virtual bool set_crtc(uint32_t crtc, const KmsCrtcConfig& config,
                          const std::vector<uint32_t>& connectors) = 0;
    // Null when the device cannot make one of that size.
    virtual std::unique_ptr<KmsBuffer> create_buffer(Size size) = 0;
    // `framebuffer` on `crtc` at its next vertical blank; an event says
    // when it is on the screen.
    virtual bool page_flip(uint32_t crtc, uint32_t framebuffer) = 0;
    // Whether the CRTC at `crtc_index` counts its vertical blanks; and an
    // event at its next one.
    virtual bool counts_vblanks(int crtc_index) = 0;
    virtual bool request_vblank(int crtc_index) = 0;
    // The events that have come.
    virtual Screen::Events read_events() = 0;

    // Only the device's master sets modes and flips; a program that opens
    // a device nobody holds becomes its master.
    virtual bool is_master() const = 0;
    virtual bool set_master() = 0;
    virtual bool drop_master() = 0;
};

}  // namespace platform::host::console_host
