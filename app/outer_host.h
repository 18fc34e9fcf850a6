// What stands between the machine and the SDL host, if anything. Each
// build of the entry links one of two files:
//
//   no_outer_host.cpp       the shipped binaries: the machine runs on the
//                           SDL host itself;
//   tracing_outer_host.cpp  testpat-traced, for the tests and tools and
//                           never installed: where TESTPAT_TRACE names a
//                           file, it gets a line for every picture shown
//                           (host/tracing_host.h).
#pragma once

#include <memory>

#include "host/host.h"

// The host the machine runs on over `sdl_host`, which outlives it; nothing
// when it runs on `sdl_host` itself. A problem is said on standard error,
// and the run goes on without it.
std::unique_ptr<platform::host::Host> outer_host(platform::host::Host& sdl_host);
