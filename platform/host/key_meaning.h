// What a key pressed on the host's keyboard means to the virtual PC: a word
// for the BIOS keyboard buffer (console/pc_keyboard.h), the Ctrl-Break
// interrupt, or one of the host's own keys, which never reach the program.
//
// Ctrl+Break (Ctrl+Pause, or Ctrl+Scroll Lock as on the old keyboards) is not
// a key: it calls the Ctrl-Break interrupt. The host's keys:
//   Alt+Enter        full screen <-> window
//   Alt+Shift+Enter  move the picture to the next display (round to the first)
//   Alt+S            the next presentation: fill, integer, stretch
// Alt+Enter and Alt+S are keys the program never acts on: the BIOS gives
// them as 0 and a scan code (1C, 1F) that is none of the program's codes.
#pragma once

#include <cstdint>

#include "console/bios_keys.h"
#include "console/pc_keyboard.h"

namespace platform::host {

struct KeyMeaning {
    enum class Kind : uint8_t {
        Nothing,           // the BIOS does not report it
        Key,               // `key` goes into the keyboard buffer
        CtrlBreak,         // the Ctrl-Break interrupt
        ToggleFullScreen,  // host: full screen or window
        NextDisplay,       // host: show the picture on the next display
        NextPresentation,  // host: lay the picture on the display the next way
    };
    Kind kind = Kind::Nothing;
    console::BiosKey key{};
    bool operator==(const KeyMeaning&) const = default;
};

// The key at USB HID usage `usage` pressed with `shifts` down.
KeyMeaning key_meaning(uint16_t usage, console::ShiftState shifts);

}  // namespace platform::host
