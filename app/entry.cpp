// The process entry of testpat: a machine on the SDL host, the program run
// on it, and the run's end turned into the process's.
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "console/standard_output.h"
#include "host/sdl/sdl_host.h"
#include "outer_host.h"
#include "runtime/machine.h"
#include "runtime/run.h"
#include "runtime/signal_watcher.h"

// The program's main, under the name the run time calls it.
int dos_main(int argc, char* argv[], char* env[]);

namespace {

using platform::runtime::EndReason;
using platform::runtime::RunResult;

void say(const std::string& line) {
    std::fprintf(stderr, "testpat: %s\n", line.c_str());
}

}  // namespace

int main(int argc, char* argv[]) {
    // A closed pipe on standard output loses the output, not the program.
    std::signal(SIGPIPE, SIG_IGN);
    // Before SDL starts any thread, so every thread has the signals blocked.
    platform::runtime::SignalWatcher signals;

    std::unique_ptr<platform::host::sdl::SdlHost> host;
    try {
        host = std::make_unique<platform::host::sdl::SdlHost>();
    } catch (const platform::host::sdl::DisplayUnavailable& e) {
        say(e.what());
        return 1;
    }

    // Nothing in the shipped binaries; a trace in testpat-traced.
    std::unique_ptr<platform::host::Host> outer = outer_host(*host);
    platform::host::Host& shown_on = outer ? *outer : *host;

    RunResult result;
    {
        platform::runtime::Machine machine(
            shown_on, platform::console::StandardOutput::for_descriptor(STDOUT_FILENO));
        signals.start(machine, shown_on);
        result = platform::runtime::run_program(machine, &dos_main,
                                                std::vector<std::string>(argv, argv + argc));
        signals.stop();
    }
    outer.reset();
    host->leave_to_process_exit();
    host.reset();

    switch (result.reason) {
        case EndReason::Returned:
        case EndReason::Exited:
        case EndReason::PowerOff:
            return result.status;
        case EndReason::Interrupted:
            platform::runtime::end_by_signal(SIGINT);
        case EndReason::Terminated:
            platform::runtime::end_by_signal(
                signals.termination_signal() != 0 ? signals.termination_signal() : SIGTERM);
        case EndReason::DisplayLost:
            say(result.message);
            return result.status != 0 ? result.status : 1;
    }
    return result.status;
}
