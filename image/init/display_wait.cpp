/*
 * Polls /dev and sysfs until it is settled which display device there is. Each round looks for a
 * DRM card first; failing that, it waits on only while a PCI display adapter has a driver bound
 * and time is left, and otherwise settles for whether /dev/fb0 exists. Everything is read afresh
 * each round, so a card made during the sleep is found by the next look.
 */
#include "display_wait.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace testpat::image {

namespace {

namespace fs = std::filesystem;

bool has_drm_device() {
    std::error_code error;
    // Where /dev/dri does not exist, the error code makes this an empty range instead of an
    // exception.
    for (const fs::directory_entry& entry : fs::directory_iterator("/dev/dri", error)) {
        // card0 counts; a render node such as renderD128 does not, as it cannot drive a screen.
        if (entry.path().filename().string().starts_with("card")) return true;
    }
    return false;
}

bool has_framebuffer() {
    struct stat status {};
    return stat("/dev/fb0", &status) == 0;
}

// Whether a PCI display adapter (class 03) has a driver bound, one that
// will make a DRM device if it has not yet.
bool display_adapter_driven() {
    std::error_code error;
    for (const fs::directory_entry& device :
         fs::directory_iterator("/sys/bus/pci/devices", error)) {
        std::ifstream class_file(device.path() / "class");
        std::string device_class;
        // The file reads like 0x030000, base class first, so VGA and 3D controllers both match.
        if (!(class_file >> device_class) || !device_class.starts_with("0x03")) continue;
        std::error_code driver_error;
        if (fs::exists(device.path() / "driver", driver_error)) return true;
    }
    return false;
}

}  // namespace

DisplayDevice wait_for_display(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (has_drm_device()) return DisplayDevice::Drm;
        const bool time_up = std::chrono::steady_clock::now() >= deadline;
        if (!display_adapter_driven() || time_up)
            return has_framebuffer() ? DisplayDevice::Framebuffer : DisplayDevice::None;
        std::this_thread::sleep_for(std::chrono::milliseconds{20});
    }
}

std::string describe(DisplayDevice device) {
    switch (device) {
        case DisplayDevice::Drm:
            return "a DRM device";
        case DisplayDevice::Framebuffer:
            return "the firmware's framebuffer";
        case DisplayDevice::None:
            return "no display device";
    }
    return {};
}

}  // namespace testpat::image
