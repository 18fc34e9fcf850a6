/*
 * Tracks the shift keys held on each keyboard and one set of locks common to them all, and turns
 * key events into actions. An event is tried as a shift key, then a lock, then a terminal switch,
 * and what remains is translated to a HID usage and given its meaning under the current shifts.
 */
#include "host/console/key_state.h"

#include "host/console/evdev_usage.h"

namespace platform::host::console_host {

namespace {

// The bit of a shift key in a keyboard's held set, or -1.
int shift_bit(uint16_t code) {
    // The bit is the Shift kind times two, plus one for the right-hand key: right Ctrl is 1 * 2 +
    // 1 = 3. holds() relies on this layout.
    switch (code) {
        case KEY_LEFTSHIFT:
            return 0;
        case KEY_RIGHTSHIFT:
            return 1;
        case KEY_LEFTCTRL:
            return 2;
        case KEY_RIGHTCTRL:
            return 3;
        case KEY_LEFTALT:
            return 4;
        case KEY_RIGHTALT:
            return 5;
        default:
            return -1;
    }
}

// Each key here must have a bit in shift_bit: held_now uses the result without checking for -1.
constexpr uint16_t kShiftKeys[] = {KEY_LEFTSHIFT, KEY_RIGHTSHIFT, KEY_LEFTCTRL,
                                   KEY_RIGHTCTRL, KEY_LEFTALT,    KEY_RIGHTALT};

// F1-F10 are codes 59-68; F11 and F12 come later.
int function_key_number(uint16_t code) {
    // F5 is code 63, so 63 - 59 + 1 = 5.
    if (code >= KEY_F1 && code <= KEY_F10) return code - KEY_F1 + 1;
    if (code == KEY_F11) return 11;
    if (code == KEY_F12) return 12;
    return 0;
}

bool in_range(int keyboard) {
    return keyboard >= 0 && keyboard < KeyState::kKeyboards;
}

}  // namespace

bool KeyState::holds(Shift kind) const {
    for (const auto& held : held_)
        if (held[kind * 2] || held[kind * 2 + 1]) return true;
    return false;
}

console::ShiftState KeyState::shifts() const {
    return {holds(kShift), holds(kCtrl), holds(kAlt), locks_.caps, locks_.num};
}

KeyAction KeyState::key(int keyboard, uint16_t code, int value) {
    if (!in_range(keyboard)) return {};
    if (const int bit = shift_bit(code); bit >= 0) {
        // A repeat says nothing new about a shift key, so its bit stays.
        if (value != kRepeated) held_[keyboard][static_cast<size_t>(bit)] = value == kPressed;
        return {};
    }
    if (value == kReleased) return {};
    const console::ShiftState now = shifts();
    if (value == kPressed) {
        switch (code) {
            case KEY_CAPSLOCK:
                locks_.caps = !locks_.caps;
                return {};
            case KEY_NUMLOCK:
                locks_.num = !locks_.num;
                return {};
            case KEY_SCROLLLOCK:
                // Ctrl+Scroll Lock is Break, and leaves the light alone.
                if (!now.ctrl) locks_.scroll = !locks_.scroll;
                break;
            default:
                break;
        }
    }
    // Comes before the usage lookup, so these chords never reach the virtual PC; a repeat is
    // swallowed to switch once per press.
    if (now.ctrl && now.alt && function_key_number(code) != 0)
        return value == kPressed ? KeyAction{{}, function_key_number(code)} : KeyAction{};
    const std::optional<uint16_t> usage = usage_of_key_code(code);
    if (!usage) return {};
    const KeyMeaning meaning = key_meaning(*usage, now);
    if (value == kRepeated && meaning.kind != KeyMeaning::Kind::Key) return {};
    return {meaning};
}

void KeyState::unplugged(int keyboard) {
    if (in_range(keyboard)) held_[keyboard].reset();
}

void KeyState::held_now(int keyboard, const std::bitset<KEY_CNT>& down) {
    if (!in_range(keyboard)) return;
    // Starting from empty drops a shift key whose release was lost. The locks are not touched.
    held_[keyboard].reset();
    for (const uint16_t code : kShiftKeys)
        if (down[code]) held_[keyboard][static_cast<size_t>(shift_bit(code))] = true;
}

}  // namespace platform::host::console_host
