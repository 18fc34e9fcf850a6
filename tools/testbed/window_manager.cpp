#include "testbed/window_manager.h"

#include <unistd.h>

#include <stdexcept>

#include "testbed/eventually.h"

namespace testpat::testbed {

WindowManager::WindowManager(XServer& x, const std::string& openbox,
                             const std::string& scratch_dir) {
    std::vector<std::string> env = x.environment();
    env.push_back("HOME=" + scratch_dir);
    // It says it runs before it is ready for windows; the command it runs
    // once it has started says that.
    const std::string ready = scratch_dir + "/openbox.ready";
    const std::string log = scratch_dir + "/openbox.log";
    process_ = std::make_unique<Process>(Process::Options{
        {openbox, "--sm-disable", "--startup", find_on_path("touch") + " " + ready},
        env,
        "/dev/null",
        log});
    const auto up = [&] { return x.window_manager_running() && access(ready.c_str(), F_OK) == 0; };
    eventually([&] { return up() || !process_->running(); }, std::chrono::seconds{30});
    if (!up()) throw std::runtime_error("openbox did not start: " + read_file(log));
}

WindowManager::~WindowManager() {
    process_->terminate();
}

}  // namespace testpat::testbed
