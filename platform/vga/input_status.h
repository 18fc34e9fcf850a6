// Input status register 1 (port 3DA, read only), as far as a program that
// waits for the vertical retrace can see it:
//
//   bit 0  display disabled: set while the beam is blanked; here, with the
//          vertical retrace, the only blanking the adapter keeps time for
//   bit 3  vertical retrace
//   other  0
//
// A program waits for the retrace by reading the port until bit 3 changes,
// as fast as it can. Every read gives the bits as they stand, except that a
// third read in a row of the same value is such a poll: the reader waits
// until the bit changes and then gets the new value. The program sees what
// it would on the hardware, only fewer times, and the host's processor
// stays idle.
#pragma once

#include <cstdint>

namespace platform::vga {

class InputStatus1 {
  public:
    static constexpr uint16_t kPort = 0x3da;
    static constexpr uint8_t kDisplayDisabled = 1 << 0;
    static constexpr uint8_t kVerticalRetrace = 1 << 3;

    // A read while the retrace bit is `in_retrace`. When the read is a poll,
    // `wait_for_change(in_retrace)` is called first and must return once the
    // bit has changed.
    template <typename WaitForChange>
    uint8_t read(bool in_retrace, WaitForChange&& wait_for_change) {
        if (in_retrace != last_bit_) {
            same_reads_ = 0;
        } else if (++same_reads_ >= 2) {
            wait_for_change(in_retrace);
            in_retrace = !in_retrace;
            same_reads_ = 0;
        }
        last_bit_ = in_retrace;
        return in_retrace ? kVerticalRetrace | kDisplayDisabled : 0;
    }

  private:
    bool last_bit_ = false;
    int same_reads_ = 0;
};

}  // namespace platform::vga
