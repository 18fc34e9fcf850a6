// The process's signals, taken synchronously: SIGINT, SIGTERM and SIGHUP are
// blocked in every thread and one thread waits for them, so no handler ever
// runs in the middle of the program or of a library.
//
//   SIGINT           Ctrl-Break: the machine calls what vector 0x1B holds
//   SIGTERM, SIGHUP  the run ends
//
// and the host is woken, so a machine asleep waiting for a key acts at once.
// A signal that comes before start() waits, blocked, until then.
#pragma once

#include <signal.h>

#include <atomic>
#include <thread>

#include "host/host.h"
#include "runtime/machine.h"

namespace platform::runtime {

class SignalWatcher {
  public:
    // Blocks the signals in the calling thread, and so in every thread it
    // starts later: make the watcher before any other thread exists.
    SignalWatcher();
    // Stops watching and gives the thread its signal mask back; a signal
    // still pending is then delivered as usual.
    ~SignalWatcher();
    SignalWatcher(const SignalWatcher&) = delete;
    SignalWatcher& operator=(const SignalWatcher&) = delete;

    void start(Machine& machine, host::Host& host);
    void stop();

    // The signal that asked the run to end (SIGTERM or SIGHUP), or 0.
    int termination_signal() const { return termination_signal_; }

  private:
    void watch(Machine& machine, host::Host& host);

    sigset_t watched_{};
    sigset_t previous_mask_{};
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> termination_signal_{0};
};

// Ends the process by signal `number` with its default action, as if no one had
// caught it, so the parent sees the usual outcome. The caller has given
// back everything it holds.
[[noreturn]] void end_by_signal(int number);

}  // namespace platform::runtime
