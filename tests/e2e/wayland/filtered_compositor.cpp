/*
 * Runs the registry filter as a child process between a compositor and the clients given
 * environment(). The constructor returns only once the filter's socket takes connections, so a
 * client may be started straight after it.
 */
#include "filtered_compositor.h"

#include <unistd.h>

#include <stdexcept>

#include "testbed/eventually.h"
#include "testbed_names.h"

namespace testpat::e2e {

using testbed::eventually;
using testbed::Process;

FilteredCompositor::FilteredCompositor(const testbed::WaylandCompositor& compositor,
                                       const std::vector<std::string>& hidden,
                                       const std::string& log_path)
    : runtime_dir_(compositor.home().runtime_dir()) {
    // Several filters of one compositor each take a name of their own.
    static int filters = 0;
    // The process id keeps test processes that share a runtime folder apart, and the counter does
    // so for filters within one process.
    socket_name_ = "filtered-" + std::to_string(getpid()) + "-" + std::to_string(filters++);
    std::vector<std::string> argv = {WAYLAND_GLOBAL_FILTER_BINARY,
                                     runtime_dir_ + "/" + socket_name_, compositor.socket_path()};
    argv.insert(argv.end(), hidden.begin(), hidden.end());
    filter_ = std::make_unique<Process>(Process::Options{argv, {}, "/dev/null", log_path});
    const auto listening = [&] { return !testbed::sockets_in(runtime_dir_, socket_name_).empty(); };
    // Waiting also stops when the filter exits, so a failed start is reported without sitting out
    // the whole limit.
    eventually([&] { return listening() || !filter_->running(); }, testbed::kCompositorStart,
               std::chrono::milliseconds{5});
    if (!listening())
        throw std::runtime_error("the registry filter did not come up: " +
                                 testbed::read_file(log_path));
}

FilteredCompositor::~FilteredCompositor() {
    // The filter does not remove its socket file when it is killed, so the file is unlinked here
    // once the process is gone.
    filter_.reset();
    unlink((runtime_dir_ + "/" + socket_name_).c_str());
}

std::vector<std::string> FilteredCompositor::environment() const {
    return {"XDG_RUNTIME_DIR=" + runtime_dir_, "WAYLAND_DISPLAY=" + socket_name_};
}

}  // namespace testpat::e2e
