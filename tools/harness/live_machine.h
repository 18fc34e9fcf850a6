// The SDL host and a machine on it in the caller's own process (a test's,
// a benchmark's), on the X server it names; and what a program does with
// them.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "host/sdl/sdl_host.h"
#include "runtime/machine.h"
#include "runtime/program_end.h"

namespace testpat::harness {

using Clock = std::chrono::steady_clock;

struct LiveMachine {
    // Opens the display `display` names, with the host's `options`.
    explicit LiveMachine(const std::string& display,
                         const platform::host::HostOptions& options = {});
    ~LiveMachine();

    std::unique_ptr<platform::host::sdl::SdlHost> host;
    std::unique_ptr<platform::runtime::Machine> machine;
};

// What a program's wait for the retrace does: poll until the bit is set,
// then until it is clear. Returns the vertical blank the host put the
// picture up at: a display's, or one of the mode's own clock.
Clock::time_point wait_for_retrace(platform::runtime::Machine& machine);

// How `step` ended the program's run, if it did.
std::optional<platform::runtime::EndReason> end_of(const std::function<void()>& step);

}  // namespace testpat::harness
