// A DRM device of the kernel's (/dev/dri/cardN) through libdrm.
#pragma once

#include <memory>
#include <string>

#include "host/console/kms_device.h"

namespace platform::host::console_host {

class DrmDevice final : public KmsDevice {
  public:
    // Null where the device cannot be opened or has no mode setting with
    // dumb buffers, saying why in `why` (one line) unless it is not there.
    static std::unique_ptr<DrmDevice> open(const std::string& path, std::string& why);
    ~DrmDevice() override;
    DrmDevice(const DrmDevice&) = delete;
    DrmDevice& operator=(const DrmDevice&) = delete;

    std::string name() const override { return path_; }
    int descriptor() const override { return fd_; }
    std::vector<uint32_t> crtcs() const override;
    std::vector<uint32_t> connectors() const override;
    std::optional<KmsConnector> connector(uint32_t id) const override;
    std::optional<KmsEncoder> encoder(uint32_t id) const override;
    std::optional<KmsCrtcConfig> crtc(uint32_t id) const override;
    bool set_crtc(uint32_t crtc, const KmsCrtcConfig& config,
                  const std::vector<uint32_t>& connectors) override;
    std::unique_ptr<KmsBuffer> create_buffer(Size size) override;
    bool page_flip(uint32_t crtc, uint32_t framebuffer) override;
    bool counts_vblanks(int crtc_index) override;
    bool request_vblank(int crtc_index) override;
    Screen::Events read_events() override;
    bool is_master() const override;
    bool set_master() override;
    bool drop_master() override;

  private:
    DrmDevice(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

    static void on_flip(int fd, unsigned sequence, unsigned seconds, unsigned microseconds,
                        void* device);
    static void on_vblank(int fd, unsigned sequence, unsigned seconds, unsigned microseconds,
                          void* device);

    int fd_;
    std::string path_;
    Screen::Events events_;  // gathered by the handlers of read_events
};

}  // namespace platform::host::console_host
