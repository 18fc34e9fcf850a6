/*
 * Opens the framebuffer device, refuses pixel layouts other than the one drawn, maps its memory
 * and blacks the visible picture. The finished screen owns both the descriptor and the mapping,
 * and its destructor releases them; until it exists, each failure closes the descriptor by hand
 * before throwing.
 */
#include "host/console/framebuffer_screen.h"

#include <fcntl.h>
#include <linux/fb.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace platform::host::console_host {

namespace {
constexpr const char* kDevice = "/dev/fb0";
}  // namespace

bool FramebufferScreen::device_present() {
    // Tests that the node exists, not that it may be opened: open() can still throw.
    return access(kDevice, F_OK) == 0;
}

std::unique_ptr<FramebufferScreen> FramebufferScreen::open() {
    const int fd = ::open(kDevice, O_RDWR | O_CLOEXEC);
    if (fd < 0) throw ScreenUnavailable(std::string(kDevice) + ": " + std::strerror(errno));
    fb_var_screeninfo var{};
    fb_fix_screeninfo fix{};
    if (ioctl(fd, FBIOGET_VSCREENINFO, &var) != 0 || ioctl(fd, FBIOGET_FSCREENINFO, &fix) != 0) {
        close(fd);
        throw ScreenUnavailable(std::string(kDevice) + " says nothing of its picture");
    }
    // 32-bit pixels, red, green and blue in the bytes testpat's pixels have.
    if (var.bits_per_pixel != 32 || var.red.offset != 16 || var.green.offset != 8 ||
        var.blue.offset != 0 || fix.type != FB_TYPE_PACKED_PIXELS || fix.line_length % 4 != 0) {
        close(fd);
        throw ScreenUnavailable(std::string(kDevice) + " has " +
                                std::to_string(var.bits_per_pixel) +
                                "-bit pixels testpat cannot draw");
    }
    // The whole virtual height is mapped, as the visible picture may start anywhere within it.
    const size_t bytes = static_cast<size_t>(fix.line_length) * var.yres_virtual;
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        throw ScreenUnavailable(std::string(kDevice) + ": " + std::strerror(errno));
    }
    // The offsets count pixels: with 8192-byte lines, yoffset 10 and xoffset 0, the picture starts
    // 10 * 2048 = 20480 pixels in.
    auto* pixels =
        static_cast<vga::Rgb*>(memory) + var.yoffset * (fix.line_length / 4) + var.xoffset;
    std::unique_ptr<FramebufferScreen> screen(new FramebufferScreen(
        fd, memory, bytes, pixels, {static_cast<int>(var.xres), static_cast<int>(var.yres)},
        static_cast<int>(fix.line_length / 4)));
    // Row by row, so that memory beside the visible picture is left as it was.
    for (int y = 0; y < screen->size_.height; ++y)
        std::memset(pixels + static_cast<size_t>(y) * screen->pitch_, 0,
                    static_cast<size_t>(screen->size_.width) * 4);
    return screen;
}

FramebufferScreen::~FramebufferScreen() {
    // munmap takes the mapping's base, which pixels_ need not be.
    munmap(mapping_, bytes_);
    close(fd_);
}

}  // namespace platform::host::console_host
