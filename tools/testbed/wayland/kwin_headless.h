// A private kwin on its virtual backend for a test: outputs Virtual-0,
// Virtual-1, ... of one size side by side, a session bus of its own, keys
// through kwin's fake input, screenshots through its ScreenShot2 interface
// and scales through kscreen-doctor.
//
// Debian's kwin_wayland carries the file capability cap_sys_resource, which
// a container's bounding set may lack: the kernel then refuses to run it.
// The fixture runs a copy without it (what the capability buys, a higher
// priority for kwin's threads, a test does not need).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "testbed/wayland/desktop_bus.h"
#include "testbed/wayland/input_devices.h"
#include "testbed/wayland/wayland_desktop.h"

namespace testpat::testbed {

class KwinHeadless final : public WaylandDesktop {
  public:
    // Why kwin cannot run here, or empty.
    static std::string missing();

    // Throws std::runtime_error when kwin does not come up.
    KwinHeadless(const std::vector<Output>& outputs, const std::string& scratch_dir);
    ~KwinHeadless() override;

    std::string name() const override { return "kwin"; }
    Screenshot screenshot_of(int output) override;
    void type(const std::vector<std::string>& keys) override { input_->type(keys); }
    void set_scale(int output, double scale) override;
    void kill_compositor() override;

  private:
    std::vector<std::string> client_environment() const;

    std::string scratch_dir_;
    std::string bus_address_;
    // Each output's place in kwin's layout, in its logical pixels.
    std::vector<Geometry> logical_;
    std::unique_ptr<Process> bus_;
    std::unique_ptr<Process> kwin_;
    std::unique_ptr<DesktopBus> desktop_bus_;
    std::unique_ptr<InputDevices> input_;
    int shots_ = 0;
};

}  // namespace testpat::testbed
