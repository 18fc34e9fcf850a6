// A run of the program, or of one of its routines, on a console host in
// process, for the tests over screens and devices in memory.
#pragma once

#include "host/host.h"
#include "runtime/machine.h"
#include "runtime/run.h"

namespace testpat::console_host {

// Runs `routine` (or, with none, the whole program) on `machine` until it
// ends. A run still going after 20 s is ended as SIGTERM would end it, and
// its test fails on what it counted.
platform::runtime::RunResult run_watched(platform::runtime::Machine& machine,
                                         platform::host::Host& host, void (*routine)());

// Ends the run as SIGTERM does: from the host's own thread.
void end_run_now(platform::runtime::Machine& machine, platform::host::Host& host);

}  // namespace testpat::console_host
