#include "testbed/wayland/gnome_shell_headless.h"

#include <algorithm>
#include <csignal>
#include <stdexcept>

#include "testbed/eventually.h"

namespace testpat::testbed {
namespace {

using namespace std::chrono_literals;

}  // namespace

std::string GnomeShellHeadless::missing(Shell shell) {
    const char* binary = shell == Shell::Gnome ? "gnome-shell" : "mutter";
    return not_installed(
        {{binary, find_on_path(binary)}, {"dbus-daemon", find_on_path("dbus-daemon")}});
}

std::unique_ptr<Process> GnomeShellHeadless::start_bus(
    const std::string& name, const std::vector<std::string>& environment) {
    const std::string dir = home_.runtime_dir();
    auto bus = std::make_unique<Process>(
        Process::Options{{find_on_path("dbus-daemon"), "--session", "--nofork",
                          "--address=unix:path=" + dir + "/" + name},
                         environment,
                         "/dev/null",
                         scratch_dir_ + "/gnome-" + name + ".log",
                         -1,
                         home_.account()});
    if (!eventually([&] { return !sockets_in(dir, name).empty() || !bus->running(); },
                    kCompositorStart, 10ms) ||
        !bus->running())
        throw std::runtime_error("gnome-shell's " + name + " did not come up");
    return bus;
}

GnomeShellHeadless::GnomeShellHeadless(const std::vector<Output>& outputs,
                                       const std::string& scratch_dir, Shell shell,
                                       std::chrono::seconds start_deadline)
    : shell_kind_(shell), scratch_dir_(scratch_dir) {
    int x = 0;
    std::vector<std::string> argv = {find_on_path(name()), "--headless",
                                     "--wayland",          "--no-x11",
                                     "--wayland-display",  "wayland-" + name()};
    for (const Output& o : outputs) {
        outputs_.push_back({x, 0, o.width, o.height});
        logical_.push_back({x, 0, o.width, o.height});
        x += o.width;
        argv.insert(argv.end(), {"--virtual-monitor",
                                 std::to_string(o.width) + "x" + std::to_string(o.height)});
    }
    const std::string dir = home_.runtime_dir();
    // The warning that there is no lock screen without GDM, a banner over
    // everything for seconds, is shown once an account: this one has seen it.
    home_.write_file(".local/share/gnome-shell/lock-warning-shown", "");
    // No accessibility bridge: no test reads it, and at start the shell
    // would have its bus started and call it, blocking, from its main loop:
    // one wait fewer for a shell on a busy machine.
    std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + dir, "HOME=" + dir,
                                    "XDG_CACHE_HOME=" + dir, "PATH=/usr/bin:/bin",
                                    "NO_AT_BRIDGE=1"};
    session_bus_ = start_bus("session-bus", env);
    // The system's own bus is not the test's: a private one stands in.
    system_bus_ = start_bus("system-bus", env);
    const std::string session = "unix:path=" + dir + "/session-bus";
    env.push_back("DBUS_SESSION_BUS_ADDRESS=" + session);
    env.push_back("DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + dir + "/system-bus");
    const std::string log = scratch_dir + "/" + name() + ".log";
    shell_ = std::make_unique<Process>(
        Process::Options{argv, env, "/dev/null", log, -1, home_.account()});
    await_socket(*shell_, log);
    desktop_bus_ = std::make_unique<DesktopBus>(session, scratch_dir + "/gnome-desktop-bus.log",
                                                home_.account());
    // The shell's start is long on a busy machine: the deadline is for one
    // that never comes up. Up once the shell has closed its overview, or
    // bare mutter takes keys; the shell's outputs once they can be taken.
    bool up = false;
    std::string problem;
    eventually(
        [&] {
            try {
                if (shell_kind_ == Shell::Gnome) {
                    desktop_bus_->gnome_no_overview(std::min(start_deadline, kDesktopStart));
                } else {
                    desktop_bus_->gnome_keyboard();
                }
                up = true;
            } catch (const std::runtime_error& e) {
                problem = e.what();
            }
            return up || !shell_->running();
        },
        start_deadline, 50ms);
    if (!up)
        throw std::runtime_error(name() + " did not come up (" + problem + "): " + read_file(log));
    if (shell_kind_ == Shell::BareMutter) return;
    desktop_bus_->gnome_keyboard();
    await_outputs(*shell_, log, kDesktopStart);
}

GnomeShellHeadless::~GnomeShellHeadless() {
    desktop_bus_.reset();
    if (shell_->running()) {
        shell_->send(SIGTERM);
        if (!shell_->wait_for(3s)) shell_->send(SIGKILL);
    }
    // The services the session bus started end with it.
    system_bus_->send(SIGTERM);
    session_bus_->send(SIGTERM);
    system_bus_->wait_for(2s);
    session_bus_->wait_for(2s);
}

Screenshot GnomeShellHeadless::screenshot_of(int output) {
    if (shell_kind_ == Shell::BareMutter)
        throw std::runtime_error("bare mutter takes no screenshots");
    return desktop_bus_->screenshot(
        "gnome", logical_.at(output),
        home_.runtime_dir() + "/shot-" + std::to_string(shots_++ % 2) + ".ppm");
}

void GnomeShellHeadless::set_scale(int output, double scale) {
    if (scale != static_cast<int>(scale))
        throw std::runtime_error("gnome-shell takes whole scales only");
    desktop_bus_->gnome_scale(output, static_cast<int>(scale));
    // Laid out again left to right.
    int x = 0;
    for (size_t i = 0; i < logical_.size(); ++i) {
        const int s = static_cast<int>(i) == output ? static_cast<int>(scale) : 1;
        logical_[i] = {x, 0, outputs_[i].width / s, outputs_[i].height / s};
        x += logical_[i].width;
    }
}

void GnomeShellHeadless::kill_compositor() {
    shell_->send(SIGKILL);
    shell_->wait_for(3s);
}

}  // namespace testpat::testbed
