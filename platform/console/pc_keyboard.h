// The US PC keyboard as the BIOS reads it: for every key, what it puts in
// the keyboard buffer alone, with Shift, with Ctrl and with Alt.
//
// Keys are named by position with their USB HID usage (page 7), which is
// what hosts report: SDL's scancodes are these numbers, and a browser's
// KeyboardEvent.code names them one for one. The BIOS looks at the shift
// keys in the order Alt, Ctrl, Shift; Caps Lock turns letters into capitals
// (Shift turns them back), Num Lock makes the keypad type digits (Shift
// swaps it for a moment). AltGr is the right Alt to the BIOS, whatever a
// host's layout makes of it. Combinations the BIOS does not report give
// nothing.
#pragma once

#include <cstdint>
#include <optional>

#include "console/bios_keys.h"

namespace platform::console {

// The usages of the keys that mean more than a word in the buffer.
namespace usage {
inline constexpr uint16_t kS = 0x16;
inline constexpr uint16_t kEnter = 0x28;
inline constexpr uint16_t kScrollLock = 0x47;
inline constexpr uint16_t kPause = 0x48;
inline constexpr uint16_t kKeypadEnter = 0x58;
// Keys beyond this are not on a PC keyboard.
inline constexpr uint16_t kLast = 0xe7;
}  // namespace usage

struct ShiftState {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool caps_lock = false;
    bool num_lock = false;
};

// What the key at `usage` types with `shifts`, or nothing.
std::optional<BiosKey> typed_key(uint16_t usage, ShiftState shifts);

}  // namespace platform::console
