#include "runtime/signal_watcher.h"

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace platform::runtime {

SignalWatcher::SignalWatcher() {
    sigemptyset(&watched_);
    sigaddset(&watched_, SIGINT);
    sigaddset(&watched_, SIGTERM);
    sigaddset(&watched_, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &watched_, &previous_mask_);
}

SignalWatcher::~SignalWatcher() {
    stop();
    pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
}

void SignalWatcher::start(Machine& machine, host::Host& host) {
    if (thread_.joinable()) return;
    stopping_ = false;
    thread_ = std::thread([this, &machine, &host] { watch(machine, host); });
}

// The thread is woken with one of its own signals, sent to it alone; the
// flag says it is not a request.
void SignalWatcher::stop() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    pthread_kill(thread_.native_handle(), SIGHUP);
    thread_.join();
}

void SignalWatcher::watch(Machine& machine, host::Host& host) {
    for (;;) {
        int number = 0;
        if (sigwait(&watched_, &number) != 0) continue;
        if (stopping_) return;
        if (number == SIGINT) {
            machine.request_break();
        } else {
            termination_signal_ = number;
            machine.request_termination();
        }
        host.wake();
    }
}

void end_by_signal(int number) {
    std::fflush(nullptr);
    std::signal(number, SIG_DFL);
    sigset_t only{};
    sigemptyset(&only);
    sigaddset(&only, number);
    std::raise(number);  // pending while blocked; delivered the moment it is not
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    // Only reached if the signal's default action does not end a process.
    std::_Exit(128 + number);
}

}  // namespace platform::runtime
