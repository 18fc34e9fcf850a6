#include "consoles.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testpat::image {

namespace {

// The kernel's consoles, by their device names ("tty0 ttyS0"); the system
// console alone where it lists none.
std::vector<std::string> console_devices() {
    std::ifstream active("/sys/class/tty/console/active");
    std::vector<std::string> devices;
    std::string name;
    while (active >> name)
        devices.push_back("/dev/" + name);
    if (devices.empty()) devices.push_back("/dev/console");
    return devices;
}

}  // namespace

void say(std::string_view line) {
    // A text console moves down a line on "\n" but stays in its column.
    const std::string text = "testpat-boot: " + std::string(line) + "\r\n";
    for (const std::string& device : console_devices()) {
        const int fd = open(device.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        [[maybe_unused]] const ssize_t written = write(fd, text.data(), text.size());
        close(fd);
    }
}

}  // namespace testpat::image
