/*
 * Finds the socket of a freshly started compositor by connecting to it, and words the message
 * about tools that are not there. await_socket() polls sockets_in() on the private runtime folder
 * until a socket takes a connection or the process ends, then stores its name and path.
 * environment() is built from that name, so a derived class calls await_socket() before it hands
 * the environment to clients.
 */
#include "testbed/wayland/wayland_compositor.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "testbed/eventually.h"

namespace testpat::testbed {
std::string not_installed(const std::vector<std::pair<const char*, std::string>>& tools) {
    std::string names;
    for (const auto& [name, path] : tools)
        if (path.empty()) names += (names.empty() ? "" : ", ") + std::string(name);
    return names.empty() ? "" : names + " not installed";
}

std::string WaylandTools::missing() const {
    return not_installed({{"sway", sway}, {"swaymsg", swaymsg}, {"grim", grim}});
}

std::string WaylandTools::missing_weston() const {
    return not_installed({{"weston", weston}});
}

std::vector<std::string> sockets_in(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> found;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* entry = readdir(d)) {
            const std::string name = entry->d_name;
            // The search from position 0 tests for a prefix; "wayland-1.lock" passes that and is
            // dropped by the second test.
            if (name.rfind(prefix, 0) != 0 || name.find(".lock") != std::string::npos) continue;
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::snprintf(address.sun_path, sizeof address.sun_path, "%s/%s", dir.c_str(),
                          name.c_str());
            // A socket file alone proves nothing, as it can outlast its server; connecting
            // succeeds only where something listens.
            if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
                found.push_back(name);
            if (fd >= 0) close(fd);
        }
        closedir(d);
    }
    return found;
}

std::vector<std::string> WaylandCompositor::environment() const {
    return {"XDG_RUNTIME_DIR=" + home_.runtime_dir(), "WAYLAND_DISPLAY=" + socket_name_};
}

void WaylandCompositor::await_socket(Process& compositor, const std::string& log_path) {
    std::vector<std::string> found;
    // A compositor that has exited ends the wait at once instead of using up the 30 seconds.
    eventually(
        [&] {
            found = sockets_in(home_.runtime_dir(), "wayland-");
            return !found.empty() || !compositor.running();
        },
        kCompositorStart, std::chrono::milliseconds{10});
    if (found.empty())
        throw std::runtime_error("the compositor did not come up: " + read_file(log_path));
    socket_name_ = found.front();
    socket_path_ = home_.runtime_dir() + "/" + socket_name_;
}

}  // namespace testpat::testbed
