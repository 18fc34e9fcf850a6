/*
 * Runs the program or one routine on the calling thread, while a second thread ends a run that
 * takes too long through the machine and host.
 */
#include "console_run.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "program_run.h"

namespace testpat::console_host {

void end_run_now(platform::runtime::Machine& machine, platform::host::Host& host) {
    machine.request_termination();
    host.wake();
}

platform::runtime::RunResult run_watched(platform::runtime::Machine& machine,
                                         platform::host::Host& host, void (*routine)()) {
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> held(lock);
        // The predicate also covers a run that finished before this wait began, whose notification
        // nobody heard.
        if (!ended.wait_for(held, std::chrono::seconds{20}, [&] { return done; }))
            end_run_now(machine, host);
    });
    const platform::runtime::RunResult result =
        routine != nullptr ? testpat::harness::run_routine(machine, routine)
                           : testpat::harness::run_testpat(machine);
    {
        std::lock_guard<std::mutex> held(lock);
        done = true;
    }
    ended.notify_one();
    // The watchdog refers to locals of this function, so it must finish before they go.
    watchdog.join();
    return result;
}

}  // namespace testpat::console_host
