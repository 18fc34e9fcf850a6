// The SDL host and a machine on it, in the test's own process, on the X
// server named by DISPLAY; and what a program does with them.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "host/sdl/sdl_host.h"
#include "runtime/machine.h"
#include "runtime/program_end.h"

namespace testpat::e2e {

using Clock = std::chrono::steady_clock;

struct LiveMachine {
    // Opens the display `display` names, with the host's `options`.
    explicit LiveMachine(const std::string& display,
                         const platform::host::HostOptions& options = {});
    ~LiveMachine();

    std::unique_ptr<platform::host::sdl::SdlHost> host;
    std::unique_ptr<platform::runtime::Machine> machine;
};

// The processor time this process has used, user and system.
std::chrono::microseconds cpu_time();

// What a program's wait for the retrace does: poll until the bit is set,
// then until it is clear. Returns when the bit was first seen set.
Clock::time_point wait_for_retrace(platform::runtime::Machine& machine);

// How `step` ended the program's run, if it did.
std::optional<platform::runtime::EndReason> end_of(const std::function<void()>& step);

}  // namespace testpat::e2e
