// The whole program, run as a fresh load: main runs many times in one test
// process, and each run must start from the image's initial flags.
#pragma once

#include "program_run.h"
#include "support/session.h"

namespace testpat::testing {

inline RunResult run_fresh(Session& s) {
    return harness::run_testpat(s.machine);
}

}  // namespace testpat::testing
