// BIOS keyboard words (scan code, character) of the keys testpat's screens
// know, as INT 16h returns them. Extended keys carry character 0.
#pragma once

#include "console/keyboard.h"

namespace platform::console::keys {

inline constexpr BiosKey kEnter{0x1c, 13};
inline constexpr BiosKey kEscape{0x01, 27};
inline constexpr BiosKey kF1{0x3b, 0};
inline constexpr BiosKey kUp{0x48, 0};
inline constexpr BiosKey kDown{0x50, 0};
inline constexpr BiosKey kLeft{0x4b, 0};
inline constexpr BiosKey kRight{0x4d, 0};
inline constexpr BiosKey kPageUp{0x49, 0};
inline constexpr BiosKey kPageDown{0x51, 0};
inline constexpr BiosKey kCtrlPageUp{0x84, 0};
inline constexpr BiosKey kCtrlPageDown{0x76, 0};
inline constexpr BiosKey kCtrlC{0x2e, 3};

// A plain character key as the BIOS reports it; the scan code is not
// looked at by getch, so any will do.
constexpr BiosKey character(char c) {
    return BiosKey{0, static_cast<uint8_t>(c)};
}

}  // namespace platform::console::keys
