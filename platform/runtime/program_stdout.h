// The C library's stdout, sent to the machine's standard output for the
// length of a run, unbuffered: the machine's standard output does the
// buffering, so what the platform writes there itself (the graphics
// library's last words) keeps its place. Everything the process writes to
// stdout meanwhile goes there too. How depends on the C library.
#pragma once

#include <memory>

#include "runtime/machine.h"

namespace platform::runtime {

class ProgramStdout {
  public:
    explicit ProgramStdout(Machine& machine);
    ~ProgramStdout();
    ProgramStdout(const ProgramStdout&) = delete;
    ProgramStdout& operator=(const ProgramStdout&) = delete;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform::runtime
