/*
 * Starts a session bus, then a copy of kwin on that bus, then the helpers that take screenshots
 * and send input, each step waiting for or relying on the one before. Both servers run with
 * home_'s runtime directory as their home, and under its account if it has one. Screenshots are
 * cut out by the rectangles in logical_, which set_scale() keeps in step with kwin. The destructor
 * takes things down in the reverse order.
 */
#include "testbed/wayland/kwin_headless.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <stdexcept>

#include "testbed/eventually.h"

namespace testpat::testbed {
namespace {

using namespace std::chrono_literals;

constexpr const char* kKwin = "/usr/bin/kwin_wayland";

// The path itself if this process may execute it, otherwise empty.
std::string existing(const std::string& path) {
    return access(path.c_str(), X_OK) == 0 ? path : "";
}

}  // namespace

std::string KwinHeadless::missing() {
    return not_installed({{"kwin_wayland", existing(kKwin)},
                          {"dbus-daemon", find_on_path("dbus-daemon")},
                          {"kscreen-doctor", find_on_path("kscreen-doctor")}});
}

KwinHeadless::KwinHeadless(const std::vector<Output>& outputs, const std::string& scratch_dir)
    : scratch_dir_(scratch_dir) {
    // At least one output is required. The first one's size serves for them all, because kwin is
    // given a single width and height along with a count.
    const Output& size = outputs.front();
    for (size_t i = 0; i < outputs.size(); ++i) {
        // With a width of 1920 the outputs start at 0, 1920 and 3840. Both lists begin equal; only
        // logical_ changes with the scale.
        const int x = static_cast<int>(i) * size.width;
        outputs_.push_back({x, 0, size.width, size.height});
        logical_.push_back({x, 0, size.width, size.height});
    }
    const std::string dir = home_.runtime_dir();
    // A copy of the binary, without the file capability.
    const std::string kwin = dir + "/kwin_wayland";
    // Throws if the target exists already, so the runtime directory has to be fresh.
    std::filesystem::copy_file(kKwin, kwin);
    if (home_.account() && chown(kwin.c_str(), home_.account()->uid, home_.account()->gid) != 0)
        throw std::runtime_error("cannot give the copy of kwin to the compositor's account");
    chmod(kwin.c_str(), 0755);

    const std::vector<std::string> base = {"XDG_RUNTIME_DIR=" + dir, "HOME=" + dir,
                                           "XDG_CACHE_HOME=" + dir, "PATH=/usr/bin:/bin"};
    bus_address_ = "unix:path=" + dir + "/bus";
    bus_ = std::make_unique<Process>(Process::Options{
        {find_on_path("dbus-daemon"), "--session", "--nofork", "--address=" + bus_address_},
        base,
        "/dev/null",
        scratch_dir + "/kwin-bus.log",
        -1,
        home_.account()});
    // A bus that dies ends the wait at once instead of using up the whole deadline. The second
    // check of running() then tells a live bus from a dead one.
    if (!eventually([&] { return !sockets_in(dir, "bus").empty() || !bus_->running(); },
                    kCompositorStart, 10ms) ||
        !bus_->running())
        throw std::runtime_error("kwin's session bus did not come up");

    std::vector<std::string> env = base;
    env.insert(env.end(),
               {"DBUS_SESSION_BUS_ADDRESS=" + bus_address_, "QT_QPA_PLATFORM=offscreen",
                "KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1", "KWIN_WAYLAND_NO_PERMISSION_CHECKS=1"});
    const std::string log = scratch_dir + "/kwin.log";
    kwin_ = std::make_unique<Process>(Process::Options{
        {kwin, "--virtual", "--socket", "wayland-kwin", "--width", std::to_string(size.width),
         "--height", std::to_string(size.height), "--output-count", std::to_string(outputs.size()),
         "--no-lockscreen", "--no-global-shortcuts", "--no-kactivities"},
        env,
        "/dev/null",
        log,
        -1,
        home_.account()});
    await_socket(*kwin_, log);
    // screenshot_of() goes through desktop_bus_, so it has to exist before any output can be
    // taken.
    desktop_bus_ = std::make_unique<DesktopBus>(bus_address_, scratch_dir + "/kwin-desktop-bus.log",
                                                home_.account());
    // Up once every output can be taken at its own size.
    // kwin's start is long on a busy machine: the deadline is for one that
    // never comes up.
    await_outputs(*kwin_, log, kDesktopStart);
    // kwin lets only its own account's clients use its fake input.
    input_ = std::make_unique<InputDevices>(client_environment(), scratch_dir + "/input.log",
                                            home_.account());
}

// The input and bus helpers go while kwin still runs, and the session bus goes last because kwin
// is connected to it.
KwinHeadless::~KwinHeadless() {
    input_.reset();
    desktop_bus_.reset();
    // kwin may be gone already, after kill_compositor() for example. Otherwise it gets three
    // seconds to end by itself before it is killed.
    if (kwin_->running()) {
        kwin_->send(SIGTERM);
        if (!kwin_->wait_for(3s)) kwin_->send(SIGKILL);
    }
    bus_->send(SIGTERM);
    bus_->wait_for(2s);
}

std::vector<std::string> KwinHeadless::client_environment() const {
    std::vector<std::string> env = environment();
    env.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus_address_);
    env.push_back("HOME=" + home_.runtime_dir());
    return env;
}

// File names alternate between shot-0 and shot-1, so a long test leaves two files at most. An
// output index out of range throws from at().
Screenshot KwinHeadless::screenshot_of(int output) {
    return desktop_bus_->screenshot(
        "kwin", logical_.at(output),
        home_.runtime_dir() + "/shot-" + std::to_string(shots_++ % 2) + ".ppm");
}

void KwinHeadless::set_scale(int output, double scale) {
    std::vector<std::string> env = client_environment();
    env.push_back("QT_QPA_PLATFORM=wayland");
    // As kwin's account, whose bus it is.
    Process doctor({{find_on_path("kscreen-doctor"),
                     "output.Virtual-" + std::to_string(output) + ".scale." + scale_text(scale)},
                    env,
                    "/dev/null",
                    scratch_dir_ + "/kscreen-doctor.log",
                    -1,
                    home_.account()});
    const auto status = doctor.wait_for(30s);
    // An empty status means that the tool had not ended within the 30 seconds.
    if (!status || !status->exited() || status->code() != 0)
        throw std::runtime_error("kscreen-doctor did not set the scale");
    // kwin keeps the other outputs where they were.
    Geometry& g = logical_.at(output);
    // Computed from the unscaled size in outputs_, so successive scales do not compound. Adding
    // 0.5 rounds to the nearest pixel: 1366 at scale 1.25 is 1092.8 and becomes 1093.
    g.width = static_cast<int>(outputs_.at(output).width / scale + 0.5);
    g.height = static_cast<int>(outputs_.at(output).height / scale + 0.5);
}

// SIGKILL gives kwin no chance to say goodbye to its clients. The Process object stays, since the
// destructor still asks it whether kwin runs.
void KwinHeadless::kill_compositor() {
    kwin_->send(SIGKILL);
    kwin_->wait_for(3s);
}

}  // namespace testpat::testbed
