/*
 * Builds a host and a machine on it for one X display, and lets a caller poll for the retrace or
 * learn how a step ended.
 */
#include "live_machine.h"

#include <stdlib.h>

#include "console/standard_output.h"

namespace testpat::harness {

LiveMachine::LiveMachine(const std::string& display, const platform::host::HostOptions& options) {
    // Set before the host is built; it replaces any DISPLAY and stays set afterwards.
    setenv("DISPLAY", display.c_str(), 1);
    host = std::make_unique<platform::host::sdl::SdlHost>(options);
    machine = std::make_unique<platform::runtime::Machine>(
        *host, platform::console::StandardOutput::capture());
}

LiveMachine::~LiveMachine() {
    // The machine was built on a reference to the host, so it goes first.
    machine.reset();
    host.reset();
}

Clock::time_point wait_for_retrace(platform::runtime::Machine& machine) {
    using platform::runtime::Machine;
    while ((machine.read_port(platform::vga::InputStatus1::kPort) & 0x08) == 0) {
    }
    // Read before polling on through the blank's end.
    const Clock::time_point blank = machine.adapter().retrace.last_known_vblank();
    while ((machine.read_port(platform::vga::InputStatus1::kPort) & 0x08) != 0) {
    }
    return blank;
}

std::optional<platform::runtime::EndReason> end_of(const std::function<void()>& step) {
    try {
        step();
    } catch (const platform::runtime::ProgramEnd& end) {
        return end.reason;
    }
    return std::nullopt;
}

}  // namespace testpat::harness
