// What a key pressed on the host's keyboard means to the virtual PC.
//
// Keys are read by position (SDL scancodes) with a US layout, as a PC BIOS
// reads them, and become the word the BIOS puts in its buffer: scan code and
// character, or scan code and 0 for an extended key. The BIOS looks at the
// shift keys in the order Alt, Ctrl, Shift; Caps Lock turns letters into
// capitals (Shift turns them back), Num Lock makes the keypad type digits
// (Shift swaps it for a moment). Combinations the BIOS does not report give
// nothing.
//
// Ctrl+Break (Ctrl+Pause, or Ctrl+Scroll Lock as on the old keyboards) is not
// a key: it calls the Ctrl-Break interrupt. Two combinations belong to the
// host and never reach the program:
//   Alt+Enter        full screen <-> window
//   Alt+Shift+Enter  move the picture to the next display (round to the first)
// Both are Alt+Enter to the BIOS, a key the program never acts on.
#pragma once

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstdint>

#include "console/keyboard.h"

namespace platform::host::sdl {

struct KeyMeaning {
    enum class Kind : uint8_t {
        Nothing,           // the BIOS does not report it
        Key,               // `key` goes into the keyboard buffer
        CtrlBreak,         // the Ctrl-Break interrupt
        ToggleFullScreen,  // host: full screen or window
        NextDisplay,       // host: show the picture on the next display
    };
    Kind kind = Kind::Nothing;
    console::BiosKey key{};
    bool operator==(const KeyMeaning&) const = default;
};

// `modifiers` are SDL's KMOD_ bits at the moment of the key press, lock
// states included.
KeyMeaning translate_key(SDL_Scancode scancode, uint16_t modifiers);

}  // namespace platform::host::sdl
