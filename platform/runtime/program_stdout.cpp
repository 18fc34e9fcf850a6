// glibc lets stdout be pointed at another stream: one whose writes reach
// the machine.
#include "runtime/program_stdout.h"

#include <cstdio>

namespace platform::runtime {

namespace {

ssize_t write_to_machine(void* cookie, const char* bytes, size_t size) {
    static_cast<Machine*>(cookie)->write_standard_output({bytes, size});
    return static_cast<ssize_t>(size);
}

}  // namespace

struct ProgramStdout::State {
    Machine& machine;
    FILE* saved = stdout;
    FILE* stream = nullptr;
};

ProgramStdout::ProgramStdout(Machine& machine) : state_(new State{machine}) {
    std::fflush(stdout);
    cookie_io_functions_t io{};
    io.write = &write_to_machine;
    state_->stream = fopencookie(&machine, "w", io);
    if (state_->stream == nullptr) return;  // the program's output is lost, not the program
    std::setvbuf(state_->stream, nullptr, _IONBF, 0);
    stdout = state_->stream;
}

ProgramStdout::~ProgramStdout() {
    state_->machine.flush_standard_output();
    if (state_->stream == nullptr) return;
    std::fclose(state_->stream);
    stdout = state_->saved;
}

}  // namespace platform::runtime
