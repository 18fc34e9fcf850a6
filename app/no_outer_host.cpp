/*
 * Returns null, so the machine runs on the host it was given.
 */
#include "outer_host.h"

std::unique_ptr<platform::host::Host> outer_host(platform::host::Host&) {
    return nullptr;
}
