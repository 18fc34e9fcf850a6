// A Wayland desktop as the tests see it, whichever compositor runs it:
// outputs side by side, each shown whole in screenshots at its own pixels,
// a keyboard typed on, an output's scale changed, and the compositor
// killed as a crash would kill it. sway (sway_headless.h), kwin
// (kwin_headless.h) and gnome-shell or bare mutter (gnome_shell_headless.h)
// each run one headless, as an unprivileged account where the caller runs
// as root.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "testbed/process.h"
#include "testbed/screenshot.h"
#include "testbed/wayland/wayland_compositor.h"

namespace testpat::testbed {

// How long a whole desktop (kwin, gnome-shell) may take to come up: with
// every processor busy gnome-shell took over a minute. A deadline for one
// that never comes up.
inline constexpr std::chrono::seconds kDesktopStart{180};

struct Output {
    int width = 0;
    int height = 0;
    int refresh_hz = 60;
};

class WaylandDesktop : public WaylandCompositor {
  public:
    // "sway", "kwin", "gnome-shell", "mutter".
    virtual std::string name() const = 0;
    // Where each output lies in the layout, in its own pixels; a scale
    // changes only where the others lie.
    const std::vector<Geometry>& outputs() const { return outputs_; }
    // Output `output`, at its own pixels.
    virtual Screenshot screenshot_of(int output) = 0;
    // Keys in xdotool's notation, each taken before the next.
    virtual void type(const std::vector<std::string>& keys) = 0;
    // Output `output` shown at `scale` times its logical size (GNOME takes
    // whole numbers only).
    virtual void set_scale(int output, double scale) = 0;
    // SIGKILL to the compositor, as a crash would end it.
    virtual void kill_compositor() = 0;

  protected:
    // Until every output's screenshot comes at its own size; throws,
    // naming `log`'s text, when `compositor` ends first or `timeout`
    // passes for one of them.
    void await_outputs(Process& compositor, const std::string& log,
                       std::chrono::milliseconds timeout = kCompositorStart);

    std::vector<Geometry> outputs_;
};

// The desktops testpat is tested on, by name: sway, kwin and gnome-shell.
// Bare mutter ("mutter") is started by name too, for what needs no
// screenshots.
std::vector<std::string> desktop_names();
// Why `name` cannot run here, or empty.
std::string desktop_missing(const std::string& name);
// "2", "1.25": a scale as compositors' tools take it.
std::string scale_text(double scale);

// Starts `name` with `outputs` (kwin gives them all the first one's size).
// Throws std::runtime_error when it does not come up.
std::unique_ptr<WaylandDesktop> start_desktop(const std::string& name,
                                              const std::vector<Output>& outputs,
                                              const std::string& scratch_dir);

}  // namespace testpat::testbed
