// The interrupt vector table, as far as the program can see it. getvect and
// setvect of <dos.h> work on the table of the running machine.
#pragma once

#include <dos.h>

#include <array>

namespace platform::console {

class InterruptVectors {
  public:
    static constexpr int kCtrlBreak = 0x1b;

    interrupt_vector get(int number) const { return table_[number & 0xff]; }
    void set(int number, interrupt_vector handler) { table_[number & 0xff] = handler; }

  private:
    std::array<interrupt_vector, 256> table_{};
};

// The table of the running machine, which the run time provides.
InterruptVectors& running_vectors();

}  // namespace platform::console
