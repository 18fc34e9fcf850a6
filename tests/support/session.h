// A headless machine running the real program code, for tests.
//
//   Session s;                            // console on standard output
//   s.host.type_from(1, {keys::kDown, keys::kEscape});
//   auto result = s.run();                // runs the program's main
//   EXPECT_EQ(s.row_text(8).substr(2, 4), "Liss");
//
// Assertions belong after run(): while the program runs, stdout is the
// program's, so a failure printed from inside an observer would land on the
// virtual screen.
#pragma once

#include <cstdint>
#include <string>

#include "console/bios_keys.h"
#include "console/standard_output.h"
#include "host/headless/headless_host.h"
#include "runtime/machine.h"
#include "runtime/run.h"

// The program's main, under the name the run time calls it.
int dos_main(int argc, char* argv[], char* env[]);

namespace testpat::testing {

namespace keys = platform::console::keys;
using platform::console::BiosKey;
using platform::runtime::EndReason;
using platform::runtime::RunResult;

class Session {
  public:
    explicit Session(
        platform::console::StandardOutput output = platform::console::StandardOutput::console());

    // The whole program, from main, as a fresh load (tools/harness).
    RunResult run();
    // One routine of the program alone (a pattern, the help page), as if
    // called from the menu; returns when it does.
    RunResult run_routine(void (*routine)());

    platform::host::HeadlessHost host;
    platform::runtime::Machine machine;

    // The text screen as the program sees it, columns and rows from 1.
    std::string row_text(int row) const;
    uint8_t attribute_at(int column, int row) const;
    const platform::vga::Adapter& adapter() const { return machine.adapter(); }
};

// A session whose machine takes the platform calls the test itself makes,
// outside a run: a library or console test calls them as the program does.
class ActiveSession : public Session {
  public:
    using Session::Session;

  private:
    platform::runtime::ActiveMachine active_{machine};
};

// The colour index of a pixel of the visible page.
uint8_t visible_pixel(const platform::vga::Adapter& adapter, int x, int y);

}  // namespace testpat::testing
