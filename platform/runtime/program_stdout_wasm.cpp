// In the browser build the C library (musl) keeps stdout where it is. Every
// write to a descriptor ends in the WASI import fd_write; the definition
// here stands in front of the import. While a run is on, stdout is left
// unbuffered and what reaches descriptor 1 goes to the machine; everything
// else goes on to the import.
#include <wasi/api.h>

#include <cstdio>

#include "runtime/program_stdout.h"

extern "C" __wasi_errno_t testpat_imported_fd_write(__wasi_fd_t fd, const __wasi_ciovec_t* iovs,
                                                    size_t iovs_len, __wasi_size_t* nwritten)
    __attribute__((__import_module__("wasi_snapshot_preview1"), __import_name__("fd_write")));

namespace platform::runtime {

namespace {
Machine* receiving = nullptr;
}  // namespace

struct ProgramStdout::State {
    Machine& machine;
};

ProgramStdout::ProgramStdout(Machine& machine) : state_(new State{machine}) {
    std::fflush(stdout);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    receiving = &machine;
}

ProgramStdout::~ProgramStdout() {
    std::fflush(stdout);
    receiving = nullptr;
    state_->machine.flush_standard_output();
}

}  // namespace platform::runtime

extern "C" __wasi_errno_t __wasi_fd_write(__wasi_fd_t fd, const __wasi_ciovec_t* iovs,
                                          size_t iovs_len, __wasi_size_t* nwritten) {
    using platform::runtime::receiving;
    if (fd != 1 || receiving == nullptr)
        return testpat_imported_fd_write(fd, iovs, iovs_len, nwritten);
    __wasi_size_t total = 0;
    for (size_t i = 0; i < iovs_len; ++i) {
        receiving->write_standard_output(
            {reinterpret_cast<const char*>(iovs[i].buf), iovs[i].buf_len});
        total += iovs[i].buf_len;
    }
    *nwritten = total;
    return __WASI_ERRNO_SUCCESS;
}
