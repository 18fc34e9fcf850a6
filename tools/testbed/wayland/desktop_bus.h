// The desktops' bus tool (desktop_bus_tool.cpp), run as the compositor's
// account for the whole test: screenshots of kwin and gnome-shell, and on
// GNOME the keyboard of a remote-desktop session.
#pragma once

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "testbed/command_tool.h"
#include "testbed/screenshot.h"

namespace testpat::testbed {

class DesktopBus {
  public:
    DesktopBus(const std::string& bus_address, const std::string& stderr_path,
               const std::optional<Process::Account>& account);

    // `area` of the layout at the outputs' own pixels, through `file`, a
    // path the compositor's account can write. `kind` is "kwin" or "gnome".
    Screenshot screenshot(const std::string& kind, const Geometry& area, const std::string& file);
    void gnome_keyboard() { tool_.send("gnome-keyboard", std::chrono::seconds{30}); }
    void gnome_no_overview(std::chrono::milliseconds timeout = std::chrono::seconds{120}) {
        tool_.send("gnome-no-overview",
                   std::min<std::chrono::milliseconds>(timeout, std::chrono::seconds{120}));
    }
    void gnome_scale(int monitor, int scale) {
        tool_.send("gnome-scale " + std::to_string(monitor) + " " + std::to_string(scale));
    }
    void type(const std::vector<std::string>& keys);

  private:
    CommandTool tool_;
};

}  // namespace testpat::testbed
