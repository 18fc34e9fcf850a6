/*
 * Wraps the given host in a tracing one when TESTPAT_TRACE names a file that opens for writing;
 * otherwise returns null and the given host is used directly.
 */
#include <cstdio>
#include <cstdlib>

#include "host/tracing_host.h"
#include "outer_host.h"

std::unique_ptr<platform::host::Host> outer_host(platform::host::Host& sdl_host) {
    const char* path = std::getenv("TESTPAT_TRACE");
    if (path == nullptr || *path == '\0') return nullptr;
    std::FILE* trace = std::fopen(path, "w");
    if (trace == nullptr) {
        std::fprintf(stderr, "testpat: cannot write the trace to %s\n", path);
        return nullptr;
    }
    return std::make_unique<platform::host::TracingHost>(sdl_host, trace);
}
