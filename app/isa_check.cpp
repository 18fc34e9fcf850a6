// The start-up check of the build for a newer instruction-set level: on a
// processor without it, one line that names the baseline build, and a
// non-zero exit, instead of dying on an illegal instruction. This file is
// compiled for the baseline, and the check sits in the pre-init array, which
// the loader runs before the constructors of the program and its libraries.
#include <unistd.h>

#include <cstring>

#ifndef TESTPAT_ISA_LEVEL
#error "TESTPAT_ISA_LEVEL names the instruction-set level this build needs"
#endif

namespace {

void require_isa_level(int, char**, char**) {
    __builtin_cpu_init();
    if (__builtin_cpu_supports(TESTPAT_ISA_LEVEL)) return;
    static const char message[] =
        "testpat: this processor lacks the " TESTPAT_ISA_LEVEL
        " instructions this build of testpat needs; run testpat16 instead\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
    _exit(1);
}

[[gnu::section(".preinit_array"), gnu::used]] void (*check_isa_level)(int, char**,
                                                                      char**) = require_isa_level;

}  // namespace
