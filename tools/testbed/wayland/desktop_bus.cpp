/*
 * Starts a helper program with nothing but the bus address in its environment, and drives it with
 * text commands; screenshots come back through a file.
 */
#include "testbed/wayland/desktop_bus.h"

namespace testpat::testbed {

// The options go by position, in the order Process::Options declares them: -1 is pass_fd, and
// those after the account keep their defaults.
DesktopBus::DesktopBus(const std::string& bus_address, const std::string& stderr_path,
                       const std::optional<Process::Account>& account)
    : tool_(Process::Options{{TESTPAT_WAYLAND_DESKTOP_BUS_BINARY},
                             {"DBUS_SESSION_BUS_ADDRESS=" + bus_address},
                             "/dev/null",
                             stderr_path,
                             -1,
                             account},
            "the desktop's bus") {}

Screenshot DesktopBus::screenshot(const std::string& kind, const Geometry& area,
                                  const std::string& file) {
    // Kind "kwin" with an 800x600 area at 10,20 gives "kwin-shot", the file, then 10 20 800 600.
    tool_.send(kind + "-shot " + file + " " + std::to_string(area.x) + " " +
               std::to_string(area.y) + " " + std::to_string(area.width) + " " +
               std::to_string(area.height));
    // Relies on send returning only once the tool has written the file.
    return read_ppm(file);
}

void DesktopBus::type(const std::vector<std::string>& keys) {
    // One command per key, in the order given.
    for (const std::string& key : keys)
        tool_.send("key " + key);
}

}  // namespace testpat::testbed
