// A KMS dumb buffer: memory every KMS driver can scan out, mapped into the
// process and registered as a framebuffer of 32-bit XRGB pixels.
#pragma once

#include <cstdint>
#include <memory>

#include "host/placement.h"
#include "vga/palette.h"

namespace platform::host::console_host {

class DumbBuffer {
  public:
    // Null when the driver cannot make one of that size.
    static std::unique_ptr<DumbBuffer> create(int drm, Size size);
    ~DumbBuffer();
    DumbBuffer(const DumbBuffer&) = delete;
    DumbBuffer& operator=(const DumbBuffer&) = delete;

    uint32_t framebuffer() const { return framebuffer_; }
    vga::Rgb* pixels() const { return pixels_; }
    int pitch() const { return pitch_; }  // in pixels
    Size size() const { return size_; }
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
