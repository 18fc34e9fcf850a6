// The process entry of testpat: a machine on the SDL host, the program run
// on it, and the run's end turned into the process's.
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "console/standard_output.h"
#include "host/sdl/sdl_host.h"
#include "host/tracing_host.h"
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

    // For measuring from outside: TESTPAT_TRACE names a file that gets a
    // line for every picture put on the display (host/tracing_host.h).
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> trace(nullptr, &std::fclose);
    std::unique_ptr<platform::host::TracingHost> tracing;
    if (const char* path = std::getenv("TESTPAT_TRACE"); path != nullptr && *path != '\0') {
        trace.reset(std::fopen(path, "w"));
        if (!trace) say(std::string("cannot write the trace to ") + path);
        if (trace) tracing = std::make_unique<platform::host::TracingHost>(*host, trace.get());
    }
    platform::host::Host& shown_on = tracing ? static_cast<platform::host::Host&>(*tracing) : *host;

    RunResult result;
    {
        platform::runtime::Machine machine(
            shown_on, platform::console::StandardOutput::for_descriptor(STDOUT_FILENO));
        signals.start(machine, shown_on);
        result = platform::runtime::run_program(machine, &dos_main,
                                                std::vector<std::string>(argv, argv + argc));
        signals.stop();
    }
    tracing.reset();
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
