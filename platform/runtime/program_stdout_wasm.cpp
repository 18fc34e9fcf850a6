// In the browser build the C library (musl) keeps stdout where it is. Every
// write to a descriptor ends in the WASI import fd_write; the definition
// here stands in front of the import. While a run is on, stdout is left
// unbuffered and what reaches descriptor 1 goes to the machine, in blocks
// kept here when the output is redirected; everything else goes on to the
// import.
#include "runtime/program_stdout.h"

#include <wasi/api.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

extern "C" __wasi_errno_t testpat_imported_fd_write(__wasi_fd_t fd, const __wasi_ciovec_t* iovs,
                                                    size_t iovs_len, __wasi_size_t* nwritten)
    __attribute__((__import_module__("wasi_snapshot_preview1"), __import_name__("fd_write")));

namespace platform::runtime {

namespace {

// Descriptor 1 for the length of a run.
struct MachineOutput {
    explicit MachineOutput(Machine& m) : machine(m), in_blocks(!m.standard_output().is_console()) {}

    void write(std::string_view bytes) {
        if (!in_blocks) {
            machine.write_standard_output(bytes);
            return;
        }
        while (!bytes.empty()) {
            const size_t taken = std::min(bytes.size(), block.size() - used);
            bytes.copy(block.data() + used, taken);
            used += taken;
            bytes.remove_prefix(taken);
            if (used == block.size()) flush();
        }
    }

    void flush() {
        if (used > 0) machine.write_standard_output({block.data(), used});
        used = 0;
    }

    Machine& machine;
    bool in_blocks;
    std::array<char, console::StandardOutput::kRedirectedBlock> block{};
    size_t used = 0;
};

MachineOutput* receiving = nullptr;

}  // namespace

struct ProgramStdout::State {
    MachineOutput output;
};

ProgramStdout::ProgramStdout(Machine& machine) : state_(new State{MachineOutput(machine)}) {
    std::fflush(stdout);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    receiving = &state_->output;
}

ProgramStdout::~ProgramStdout() {
    std::fflush(stdout);
    receiving = nullptr;
    state_->output.flush();
}

}  // namespace platform::runtime

extern "C" __wasi_errno_t __wasi_fd_write(__wasi_fd_t fd, const __wasi_ciovec_t* iovs,
                                          size_t iovs_len, __wasi_size_t* nwritten) {
    using platform::runtime::receiving;
    if (fd != 1 || receiving == nullptr)
        return testpat_imported_fd_write(fd, iovs, iovs_len, nwritten);
    __wasi_size_t total = 0;
    for (size_t i = 0; i < iovs_len; ++i) {
        receiving->write({reinterpret_cast<const char*>(iovs[i].buf), iovs[i].buf_len});
        total += iovs[i].buf_len;
    }
    *nwritten = total;
    return __WASI_ERRNO_SUCCESS;
}
