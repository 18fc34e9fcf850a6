// A Wayland desktop as the tests see it, whichever compositor runs it:
// outputs side by side, each shown whole in screenshots at its own pixels,
// a keyboard typed on, an output's scale changed, and the compositor
// killed as a crash would kill it. sway (sway_headless.h), kwin
// (kwin_headless.h) and gnome-shell (gnome_shell_headless.h) each run one
// headless, as an unprivileged account where the tests run as root.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "compositor_home.h"
#include "x_server.h"

namespace testpat::e2e {

struct Output {
    int width = 0;
    int height = 0;
    int refresh_hz = 60;
};

// What the clients of a compositor need to find it.
class WaylandCompositor {
  public:
    virtual ~WaylandCompositor() = default;
    // XDG_RUNTIME_DIR and WAYLAND_DISPLAY.
    std::vector<std::string> environment() const;
    const std::string& socket_path() const { return socket_path_; }
    const std::string& socket_name() const { return socket_name_; }
    const CompositorHome& home() const { return home_; }

  protected:
    // Waits for the compositor's Wayland socket; throws when none comes.
    void await_socket(ChildProcess& compositor, const std::string& log_path);

    CompositorHome home_;
    std::string socket_name_;
    std::string socket_path_;
};

class WaylandDesktop : public WaylandCompositor {
  public:
    // "sway", "kwin", "gnome-shell".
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
    // naming `log`'s text, when `compositor` ends first or `deadline`
    // passes.
    void await_outputs(ChildProcess& compositor, const std::string& log,
                       std::chrono::steady_clock::time_point deadline);

    std::vector<Geometry> outputs_;
};

// The desktops the tests run testpat on, by name: sway, kwin and
// gnome-shell. Bare mutter ("mutter") is started by name too, for what
// needs no screenshots.
std::vector<std::string> desktop_names();
// Why `name` cannot run here, or empty.
std::string desktop_missing(const std::string& name);
// "grim, sway not installed" for the tools of `tools` whose path is empty;
// empty where all are there.
std::string not_installed(const std::vector<std::pair<const char*, std::string>>& tools);

// "2", "1.25": a scale as compositors' tools take it.
std::string scale_text(double scale);

// The entries of `dir` whose names start with `prefix` and are sockets
// one can connect to.
std::vector<std::string> sockets_in(const std::string& dir, const std::string& prefix);

// Starts `name` with `outputs` (kwin gives them all the first one's size).
// Throws std::runtime_error when it does not come up.
std::unique_ptr<WaylandDesktop> start_desktop(const std::string& name,
                                              const std::vector<Output>& outputs,
                                              const std::string& scratch_dir);

}  // namespace testpat::e2e
