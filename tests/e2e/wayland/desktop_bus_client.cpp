/*
 * Turns screenshots and key presses into text commands for the desktop bus tool, which reaches the
 * session bus through the address put in its environment. Calls run one at a time, since
 * CommandTool::send waits for the tool's answer.
 */
#include "desktop_bus_client.h"

#include "ppm_file.h"

namespace testpat::e2e {

DesktopBus::DesktopBus(const std::string& bus_address, const std::string& stderr_path,
                       const std::optional<ChildProcess::Options::Account>& account)
    : tool_(ChildProcess::Options{{WAYLAND_DESKTOP_BUS_BINARY},
                                  {"DBUS_SESSION_BUS_ADDRESS=" + bus_address},
                                  "/dev/null",
                                  stderr_path,
                                  -1,
                                  account},
            "the desktop's bus") {}

Screenshot DesktopBus::screenshot(const std::string& kind, const Geometry& area,
                                  const std::string& file) {
    tool_.send(kind + "-shot " + file + " " + std::to_string(area.x) + " " +
               std::to_string(area.y) + " " + std::to_string(area.width) + " " +
               std::to_string(area.height));
    return read_ppm(file);
}

void DesktopBus::type(const std::vector<std::string>& keys) {
    for (const std::string& key : keys)
        tool_.send("key " + key);
}

}  // namespace testpat::e2e
