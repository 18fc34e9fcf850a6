// Running the DOS program on a machine: what the C run time did around main.
//
// Before main: the machine becomes the active one, the console takes its text
// attribute from the cell under the cursor, and the C library's stdout is
// pointed at the machine's standard output (unbuffered on the console, in
// 512-byte blocks when redirected). After main, or when the program is ended
// from inside a platform call: stdout is flushed and given back.
#pragma once

#include <string>
#include <vector>

#include "runtime/machine.h"
#include "runtime/program_end.h"

namespace platform::runtime {

using ProgramMain = int (*)(int argc, char** argv, char** env);

struct RunResult {
    EndReason reason = EndReason::Returned;
    int status = 0;
    std::string message;
};

RunResult run_program(Machine& machine, ProgramMain program, const std::vector<std::string>& args);

}  // namespace platform::runtime
