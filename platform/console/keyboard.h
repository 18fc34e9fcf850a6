// The BIOS keyboard buffer and the reading side of getch and kbhit.
//
// A key is one 16-bit word as the BIOS stores it: scan code in the high
// byte, character code in the low byte (0 for an extended key). The buffer
// holds 15 words; a key typed into a full buffer is dropped, as the BIOS
// drops it (with a beep), so no flood can grow memory.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "console/bios_keys.h"

namespace platform::console {

class Keyboard {
  public:
    static constexpr int kCapacity = 15;

    // False when the buffer is full and the key was dropped.
    bool type(BiosKey key);
    void clear();
    int buffered() const { return count_; }

    // getch's side: a code is waiting (a buffered key, or the second code of
    // an extended key already half read).
    bool has_code() const { return pending_scan_.has_value() || count_ > 0; }
    // The next code, or nothing when none is waiting. An extended key gives
    // 0 now and its scan code on the next call.
    std::optional<uint8_t> next_code();

    uint64_t dropped() const { return dropped_; }

  private:
    std::array<BiosKey, kCapacity> ring_{};
    int head_ = 0;
    int count_ = 0;
    std::optional<uint8_t> pending_scan_;
    uint64_t dropped_ = 0;
};

}  // namespace platform::console
