/*
 * Chooses how the display's mode gets switched by asking SDL what the window runs on: X11, the
 * KMSDRM driver, or neither. In the last case the object returned changes nothing and gives its
 * reason once, through the same message function that is open to the other implementations.
 */
#include "host/vga_modes/vga_modes.h"

#include <SDL_syswm.h>

#include <cstdio>
#include <cstring>

#include "host/vga_modes/kmsdrm_vga_modes.h"
#include "host/vga_modes/x11_vga_modes.h"

namespace platform::host::vga_modes {

namespace {

// Where nothing can switch the display: said at the first full-screen
// picture, then nothing.
class DesktopModeOnly final : public VgaModes {
  public:
    explicit DesktopModeOnly(std::string why) : why_(std::move(why)) {}

    bool show(std::optional<vga::Mode> mode) override {
        // A picture in a window doesn't use up the message; it waits for the first full-screen
        // mode.
        if (mode && !said_) {
            say_desktop_mode_kept(why_);
            said_ = true;
        }
        return false;
    }
    bool carries(vga::Mode) const override { return false; }
    std::optional<int> refresh_hz() const override { return {}; }
    void window_refitted() override {}

  private:
    std::string why_;
    bool said_ = false;
};

}  // namespace

void say_desktop_mode_kept(const std::string& why) {
    std::fprintf(stderr, "testpat: the display keeps the desktop's mode: %s\n", why.c_str());
}

std::unique_ptr<VgaModes> make_vga_modes(SDL_Window* window, watcher::GiveBackWatcher* watcher) {
    SDL_SysWMinfo info;
    // SDL reads the version from the structure and fails the call if it isn't filled in first.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        return std::make_unique<X11VgaModes>(window, info.info.x11.display, info.info.x11.window,
                                             watcher);
    // Null when no video driver is initialised, so it is tested before both the comparison and the
    // message.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "KMSDRM") == 0)
        return std::make_unique<KmsdrmVgaModes>(window);
    return std::make_unique<DesktopModeOnly>(
        std::string("modes are switched on X11 and on the console, not on ") +
        (driver != nullptr ? driver : "this display"));
}

}  // namespace platform::host::vga_modes
