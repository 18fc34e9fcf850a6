/*
 * Runs weston as a child process from construction to destruction, with its home, cache and
 * runtime folders all in home_, and lets the constructor return only once its socket takes
 * connections.
 */
#include "testbed/wayland/weston_headless.h"

namespace testpat::testbed {

WestonHeadless::WestonHeadless(const WaylandTools& tools, const std::string& scratch_dir) {
    const std::string log = scratch_dir + "/weston.log";
    weston_ = std::make_unique<Process>(
        Process::Options{{tools.weston, "--backend=headless-backend.so", "--socket=wayland-1",
                          "--idle-time=0", "--no-config"},
                         {"XDG_RUNTIME_DIR=" + home_.runtime_dir(), "HOME=" + home_.runtime_dir(),
                          "XDG_CACHE_HOME=" + home_.runtime_dir(), "PATH=/usr/bin:/bin"},
                         "/dev/null",
                         log,
                         -1,
                         home_.account()});
    await_socket(*weston_, log);
}

WestonHeadless::~WestonHeadless() {
    // This runs before home_ is destroyed, since a base class's members outlive the derived
    // destructor.
    weston_->terminate();
}

}  // namespace testpat::testbed
