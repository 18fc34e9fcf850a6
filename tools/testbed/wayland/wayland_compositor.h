// What a private Wayland compositor's clients need to find it, whichever
// compositor it is: its runtime folder (see compositor_home.h) and the name
// of its socket there.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "testbed/process.h"
#include "testbed/wayland/compositor_home.h"

namespace testpat::testbed {

// The tools the Wayland compositors are run and driven with; empty where
// missing.
struct WaylandTools {
    std::string sway = find_on_path("sway");
    std::string swaymsg = find_on_path("swaymsg");
    std::string grim = find_on_path("grim");
    std::string weston = find_on_path("weston");
    // Why sway cannot be run and driven here, or empty.
    std::string missing() const;
    std::string missing_weston() const;
};

class WaylandCompositor {
  public:
    virtual ~WaylandCompositor() = default;
    // XDG_RUNTIME_DIR and WAYLAND_DISPLAY.
    std::vector<std::string> environment() const;
    const std::string& socket_path() const { return socket_path_; }
    const std::string& socket_name() const { return socket_name_; }
    const CompositorHome& home() const { return home_; }

  protected:
    // Waits for the compositor's Wayland socket to take connections;
    // throws, with the compositor's log, when none comes.
    void await_socket(Process& compositor, const std::string& log_path);

    CompositorHome home_;
    std::string socket_name_;
    std::string socket_path_;
};

// "grim, sway not installed" for the tools of `tools` whose path is empty;
// empty where all are there.
std::string not_installed(const std::vector<std::pair<const char*, std::string>>& tools);

// The entries of `dir` whose names start with `prefix` and are sockets one
// can connect to now.
std::vector<std::string> sockets_in(const std::string& dir, const std::string& prefix);

// Long enough for a compositor started on the busiest machine.
inline constexpr std::chrono::seconds kCompositorStart{30};

}  // namespace testpat::testbed
