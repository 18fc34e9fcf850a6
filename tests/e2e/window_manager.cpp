#include "window_manager.h"

#include <signal.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

namespace testpat::e2e {

WindowManager::WindowManager(XServer& x, const std::string& openbox,
                             const std::string& scratch_dir) {
    // Its own home, so that no configuration of the user's is read.
    std::vector<std::string> env = x.environment();
    env.push_back("HOME=" + scratch_dir);
    // It says it runs before it is ready for windows; the command it runs
    // once it has started says that.
    const std::string ready = scratch_dir + "/openbox.ready";
    process_ = std::make_unique<ChildProcess>(ChildProcess::Options{
        {openbox, "--sm-disable", "--startup", find_on_path("touch") + " " + ready},
        env,
        "/dev/null",
        scratch_dir + "/openbox.log"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds{10};
    while (!x.window_manager_running() || access(ready.c_str(), F_OK) != 0) {
        if (!process_->running() || std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("openbox did not start: " +
                                     read_file(scratch_dir + "/openbox.log"));
        std::this_thread::sleep_for(std::chrono::milliseconds{20});
    }
}

WindowManager::~WindowManager() {
    process_->send(SIGTERM);
    process_->wait_for(std::chrono::seconds{2});
}

}  // namespace testpat::e2e
