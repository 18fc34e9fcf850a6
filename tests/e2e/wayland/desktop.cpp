/*
 * Starts a headless compositor by name and settles when it is up. start_desktop turns a name into
 * one of the desktop classes, and desktop_missing takes the same names to say beforehand why one
 * cannot run. Two waits are there for the classes to share: await_socket finds the Wayland socket
 * and fills in the names that environment() hands to clients, so it has to come before
 * environment() is used, and await_outputs polls screenshots until their sizes match outputs_.
 * Both give up with the log's text when the compositor ends or time runs out.
 */
#include "desktop.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <thread>

#include "gnome_shell_headless.h"
#include "kwin_headless.h"
#include "sway_headless.h"

namespace testpat::e2e {

using namespace std::chrono_literals;

std::string not_installed(const std::vector<std::pair<const char*, std::string>>& tools) {
    std::string names;
    // The separator is chosen by whether a name was already added, so empty paths for grim and
    // sway give "grim, sway", and a single one gives no comma.
    for (const auto& [name, path] : tools)
        if (path.empty()) names += (names.empty() ? "" : ", ") + std::string(name);
    return names.empty() ? "" : names + " not installed";
}

// The entries of `dir` whose names start with `prefix` and are sockets
// one can connect to.
std::vector<std::string> sockets_in(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> found;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* entry = readdir(d)) {
            const std::string name = entry->d_name;
            // A compositor using libwayland keeps a lock file beside its socket, such as
            // wayland-0.lock for wayland-0, which has the same prefix but is no socket.
            if (name.rfind(prefix, 0) != 0 || name.find(".lock") != std::string::npos) continue;
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::snprintf(address.sun_path, sizeof address.sun_path, "%s/%s", dir.c_str(),
                          name.c_str());
            // Connecting is the real test: a socket file outlives the process that bound it, and a
            // connection to such a leftover is refused.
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

// Looks every 10 ms for at most 10 seconds. The name and the path are set together, and neither is
// touched when it throws.
void WaylandCompositor::await_socket(ChildProcess& compositor, const std::string& log_path) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    for (;;) {
        const auto found = sockets_in(home_.runtime_dir(), "wayland-");
        if (!found.empty()) {
            socket_name_ = found.front();
            socket_path_ = home_.runtime_dir() + "/" + socket_name_;
            return;
        }
        // Checked only after a look that found nothing, so a socket that is already there counts
        // even when the deadline has just passed.
        if (!compositor.running() || std::chrono::steady_clock::now() >= deadline)
            throw std::runtime_error("the compositor did not come up: " + read_file(log_path));
        std::this_thread::sleep_for(10ms);
    }
}

// Takes the outputs in order against one shared deadline, so a slow first output leaves less time
// for the rest. outputs_ must be filled in before the call; with none it returns at once.
void WaylandDesktop::await_outputs(ChildProcess& compositor, const std::string& log,
                                   std::chrono::steady_clock::time_point deadline) {
    for (size_t i = 0; i < outputs_.size(); ++i) {
        for (;;) {
            try {
                const Screenshot shot = screenshot_of(static_cast<int>(i));
                // A screenshot of another size, or one that throws, means the output is not set up
                // yet, so both lead to another try.
                if (shot.width == outputs_[i].width && shot.height == outputs_[i].height) break;
            } catch (const std::runtime_error&) {
            }
            if (!compositor.running() || std::chrono::steady_clock::now() >= deadline)
                throw std::runtime_error(name() + " did not set up output " +
                                         std::to_string(i + 1) + ": " + read_file(log));
            std::this_thread::sleep_for(20ms);
        }
    }
}

std::string scale_text(double scale) {
    char text[32];
    // %g drops trailing zeros, so 2.0 gives "2" and 1.25 gives "1.25", where std::to_string would
    // give "2.000000".
    std::snprintf(text, sizeof text, "%g", scale);
    return text;
}

std::vector<std::string> desktop_names() {
    return {"sway", "kwin", "gnome-shell"};
}

std::string desktop_missing(const std::string& name) {
    if (name == "sway") return WaylandTools().missing();
    if (name == "kwin") return KwinHeadless::missing();
    if (name == "gnome-shell") return GnomeShellHeadless::missing();
    if (name == "mutter") return GnomeShellHeadless::missing(GnomeShellHeadless::Shell::BareMutter);
    return "no desktop " + name;
}

std::unique_ptr<WaylandDesktop> start_desktop(const std::string& name,
                                              const std::vector<Output>& outputs,
                                              const std::string& scratch_dir) {
    if (name == "sway") return std::make_unique<SwayHeadless>(WaylandTools(), outputs, scratch_dir);
    if (name == "kwin") return std::make_unique<KwinHeadless>(outputs, scratch_dir);
    if (name == "gnome-shell") return std::make_unique<GnomeShellHeadless>(outputs, scratch_dir);
    if (name == "mutter")
        return std::make_unique<GnomeShellHeadless>(outputs, scratch_dir,
                                                    GnomeShellHeadless::Shell::BareMutter);
    throw std::runtime_error("no desktop " + name);
}

}  // namespace testpat::e2e
