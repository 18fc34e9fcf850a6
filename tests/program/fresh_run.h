// Running the whole program more than once in one test process. DOS loaded
// a fresh image for every run, with the menu's flags at their initial
// values; here main runs again in the same image, so the flags are put back
// first. (main itself resets only the selection.)
#pragma once

#include "support/session.h"

extern char quit;
extern char first_update;

namespace testpat::testing {

inline RunResult run_fresh(Session& s) {
    quit = 0;
    first_update = 1;
    return s.run();
}

}  // namespace testpat::testing
