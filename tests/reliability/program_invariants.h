// What must hold of the running program after every frame, whatever it has
// been typed: checked from an observer of the headless host, collected, and
// asserted after the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vga/adapter.h"

namespace testpat::testing {

class ProgramInvariants {
  public:
    // Looks at the program's state and the picture shown at one frame.
    void check(uint64_t frame, const platform::vga::Adapter& adapter);
    const std::vector<std::string>& violations() const { return violations_; }

  private:
    void violated(uint64_t frame, const std::string& what);
    std::vector<std::string> violations_;
};

}  // namespace testpat::testing
