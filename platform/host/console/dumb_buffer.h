// A KMS dumb buffer: memory every KMS driver can scan out, mapped into the
// process and registered as a framebuffer of 32-bit XRGB pixels.
#pragma once

#include <cstdint>
#include <memory>

#include "host/console/kms_device.h"

namespace platform::host::console_host {

class DumbBuffer final : public KmsBuffer {
  public:
    // Null when the driver cannot make one of that size.
    static std::unique_ptr<DumbBuffer> create(int drm, Size size);
    ~DumbBuffer() override;
    DumbBuffer(const DumbBuffer&) = delete;
    DumbBuffer& operator=(const DumbBuffer&) = delete;

    uint32_t framebuffer() const override { return framebuffer_; }
    vga::Rgb* pixels() const override { return pixels_; }
    int pitch() const override { return pitch_; }
    Size size() const override { return size_; }
    void clear();

  private:
    DumbBuffer(int drm, Size size) : drm_(drm), size_(size) {}

    int drm_;
    Size size_;
    uint32_t handle_ = 0;
    uint32_t framebuffer_ = 0;
    vga::Rgb* pixels_ = nullptr;
    size_t bytes_ = 0;
    int pitch_ = 0;
};

}  // namespace platform::host::console_host
