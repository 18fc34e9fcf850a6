// glibc lets stdout be pointed at another stream: one whose writes reach
// the machine, buffered by the C library.
#include "runtime/program_stdout.h"

#include <array>
#include <cstdio>

namespace platform::runtime {

namespace {

ssize_t write_to_machine(void* cookie, const char* bytes, size_t size) {
    static_cast<Machine*>(cookie)->write_standard_output({bytes, size});
    return static_cast<ssize_t>(size);
}

}  // namespace

struct ProgramStdout::State {
    FILE* saved = stdout;
    FILE* stream = nullptr;
    std::array<char, console::StandardOutput::kRedirectedBlock> buffer{};
};

ProgramStdout::ProgramStdout(Machine& machine) : state_(std::make_unique<State>()) {
    std::fflush(stdout);
    cookie_io_functions_t io{};
    io.write = &write_to_machine;
    state_->stream = fopencookie(&machine, "w", io);
    if (state_->stream == nullptr) return;  // the program's output is lost, not the program
    if (machine.standard_output().is_console()) {
        std::setvbuf(state_->stream, nullptr, _IONBF, 0);
    } else {
        std::setvbuf(state_->stream, state_->buffer.data(), _IOFBF, state_->buffer.size());
    }
    stdout = state_->stream;
}

ProgramStdout::~ProgramStdout() {
    if (state_->stream == nullptr) return;
    std::fclose(state_->stream);
    stdout = state_->saved;
}

}  // namespace platform::runtime
