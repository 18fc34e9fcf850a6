// Running the whole program on a machine, as a fresh load would.
//
// DOS loaded a new image of the program for every run, so its static flags
// started at their initial values each time. Tests, tools and benchmarks run
// main many times in one process; before each run the menu's flags are put
// back to their initial values here (main itself resets the selection).
// What a run keeps on purpose, the Lissajous phase counters, carries over
// from one run to the next as it does from one visit to the next.
#pragma once

#include "runtime/machine.h"
#include "runtime/run.h"

namespace testpat::harness {

platform::runtime::RunResult run_testpat(platform::runtime::Machine& machine);

// One of the program's routines (a pattern, the help page) run on its own,
// as main would call it.
platform::runtime::RunResult run_routine(platform::runtime::Machine& machine, void (*routine)());

}  // namespace testpat::harness
