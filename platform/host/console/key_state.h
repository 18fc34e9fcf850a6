// The keyboard as the console host reads it from evdev: key presses,
// releases and the kernel's auto-repeats of every keyboard plugged in,
// turned into what they mean to the virtual PC (host/key_meaning.h).
//
// Shift, Ctrl and Alt count while held on any keyboard; a keyboard
// unplugged lets go of what it held. Num Lock, Caps Lock and Scroll Lock
// toggle on their press, as a PC's BIOS toggles them, and their lights
// follow. A repeat types a key again, as the keyboard's own typematic
// would; it never toggles a lock, breaks again, or repeats a host key.
// Ctrl+Alt+F1 to F12 switch the Linux console to that virtual terminal, as
// the console's keyboard would had testpat not muted it.
#pragma once

#include <linux/input-event-codes.h>

#include <bitset>
#include <cstdint>

#include "host/key_meaning.h"

namespace platform::host::console_host {

struct Locks {
    bool num = false;
    bool caps = false;
    bool scroll = false;
    bool operator==(const Locks&) const = default;
};

// What one evdev key event means.
struct KeyAction {
    KeyMeaning meaning;
    int switch_to_terminal = 0;  // 1-12: Ctrl+Alt+F1-F12; 0: none
    bool operator==(const KeyAction&) const = default;
};

class KeyState {
  public:
    // evdev's values of a key event.
    enum Value : int { kReleased = 0, kPressed = 1, kRepeated = 2 };
    // Keyboards told apart, up to this many at once.
    static constexpr int kKeyboards = 32;

    explicit KeyState(Locks locks = {}) : locks_(locks) {}

    // Key `code` went down, up or repeated on keyboard `keyboard`.
    KeyAction key(int keyboard, uint16_t code, int value);
    // The keyboard is gone: what it held is let go.
    void unplugged(int keyboard);
    // The keyboard's keys down, read after events were lost (or after the
    // console was away): shifts count as it holds them now.
    void held_now(int keyboard, const std::bitset<KEY_CNT>& down);

    Locks locks() const { return locks_; }
    console::ShiftState shifts() const;

  private:
    enum Shift : uint8_t { kShift, kCtrl, kAlt, kShiftKinds };
    // Which shift keys each keyboard holds, by kind, left and right.
    std::bitset<kShiftKinds * 2> held_[kKeyboards];

    bool holds(Shift kind) const;
    Locks locks_;
};

}  // namespace platform::host::console_host
