/*
 * Makes a dumb buffer in the kernel, registers it as a framebuffer, maps it and blacks it. Each
 * step's result goes into the object at once, so when a later step fails, the early return lets
 * the destructor undo what was done. The DRM descriptor is borrowed: it is used again in the
 * destructor, so it must outlive the buffer.
 */
#include "host/console/dumb_buffer.h"

#include <drm_fourcc.h>
#include <sys/mman.h>
#include <xf86drm.h>
#include <xf86drmMode.h>

#include <cstring>

namespace platform::host::console_host {

std::unique_ptr<DumbBuffer> DumbBuffer::create(int drm, Size size) {
    std::unique_ptr<DumbBuffer> buffer(new DumbBuffer(drm, size));
    drm_mode_create_dumb create{};
    create.width = static_cast<uint32_t>(size.width);
    create.height = static_cast<uint32_t>(size.height);
    create.bpp = 32;
    if (drmIoctl(drm, DRM_IOCTL_MODE_CREATE_DUMB, &create) != 0) return nullptr;
    buffer->handle_ = create.handle;
    buffer->bytes_ = create.size;
    // The kernel gives the pitch in bytes and callers count 4-byte pixels: 7680 becomes 1920.
    buffer->pitch_ = static_cast<int>(create.pitch / 4);

    const uint32_t handles[4] = {create.handle};
    const uint32_t pitches[4] = {create.pitch};
    const uint32_t offsets[4] = {};
    if (drmModeAddFB2(drm, create.width, create.height, DRM_FORMAT_XRGB8888, handles, pitches,
                      offsets, &buffer->framebuffer_, 0) != 0)
        return nullptr;

    drm_mode_map_dumb map{};
    map.handle = create.handle;
    // This yields an offset for mmap, not a mapping.
    if (drmIoctl(drm, DRM_IOCTL_MODE_MAP_DUMB, &map) != 0) return nullptr;
    void* memory = mmap(nullptr, buffer->bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, drm,
                        static_cast<off_t>(map.offset));
    if (memory == MAP_FAILED) return nullptr;
    buffer->pixels_ = static_cast<vga::Rgb*>(memory);
    buffer->clear();
    return buffer;
}

DumbBuffer::~DumbBuffer() {
    if (pixels_ != nullptr) munmap(pixels_, bytes_);
    if (framebuffer_ != 0) drmModeRmFB(drm_, framebuffer_);
    if (handle_ != 0) {
        drm_mode_destroy_dumb destroy{};
        destroy.handle = handle_;
        drmIoctl(drm_, DRM_IOCTL_MODE_DESTROY_DUMB, &destroy);
    }
}

void DumbBuffer::clear() {
    // Needs the mapping; row padding is zeroed too.
    std::memset(pixels_, 0, bytes_);
}

}  // namespace platform::host::console_host
