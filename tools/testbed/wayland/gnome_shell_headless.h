// A private gnome-shell, headless, for a test: virtual monitors of given
// sizes side by side, a session bus and a system bus of its own (it will
// not start without the second), keys through a remote-desktop session of
// mutter's, screenshots through the shell's own interface and scales
// through mutter's display configuration. The overview it opens at start
// is closed before any client comes. Or bare mutter, the same without the
// shell: it takes no screenshots.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "testbed/wayland/desktop_bus.h"
#include "testbed/wayland/wayland_desktop.h"

namespace testpat::testbed {

class GnomeShellHeadless final : public WaylandDesktop {
  public:
    enum class Shell { Gnome, BareMutter };
    // Why it cannot run here, or empty.
    static std::string missing(Shell shell = Shell::Gnome);

    // Throws std::runtime_error when the compositor does not come up
    // within `start_deadline`.
    GnomeShellHeadless(const std::vector<Output>& outputs, const std::string& scratch_dir,
                       Shell shell = Shell::Gnome,
                       std::chrono::seconds start_deadline = kDesktopStart);
    ~GnomeShellHeadless() override;

    std::string name() const override {
        return shell_kind_ == Shell::Gnome ? "gnome-shell" : "mutter";
    }
    Screenshot screenshot_of(int output) override;
    void type(const std::vector<std::string>& keys) override { desktop_bus_->type(keys); }
    void set_scale(int output, double scale) override;
    void kill_compositor() override;

  private:
    std::unique_ptr<Process> start_bus(const std::string& name,
                                       const std::vector<std::string>& environment);

    Shell shell_kind_;
    std::string scratch_dir_;
    // Each monitor's place in the layout, in its logical pixels.
    std::vector<Geometry> logical_;
    std::unique_ptr<Process> session_bus_;
    std::unique_ptr<Process> system_bus_;
    std::unique_ptr<Process> shell_;
    std::unique_ptr<DesktopBus> desktop_bus_;
    int shots_ = 0;
};

}  // namespace testpat::testbed
