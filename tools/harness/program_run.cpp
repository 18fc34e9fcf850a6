#include "program_run.h"

// The program's main, under the name the run time calls it, and the flags
// a fresh image starts with.
int dos_main(int argc, char* argv[], char* env[]);
extern char quit;
extern char first_update;

namespace testpat::harness {

namespace {
void (*routine_to_run)() = nullptr;
int run_one_routine(int, char**, char**) {
    routine_to_run();
    return 0;
}
}  // namespace

platform::runtime::RunResult run_routine(platform::runtime::Machine& machine, void (*routine)()) {
    routine_to_run = routine;
    return platform::runtime::run_program(machine, &run_one_routine, {"testpat"});
}

platform::runtime::RunResult run_testpat(platform::runtime::Machine& machine) {
    quit = 0;
    first_update = 1;
    return platform::runtime::run_program(machine, &dos_main, {"testpat"});
}

}  // namespace testpat::harness
