// The BIOS keyboard's vocabulary: a key is one 16-bit word as the BIOS
// stores it in its buffer and INT 16h returns it, scan code in the high byte
// and character code in the low byte. Extended keys (arrows, function keys,
// ...) carry character 0, and getch gives their scan code as a second code.
#pragma once

#include <cstdint>

namespace platform::console {

struct BiosKey {
    uint8_t scan = 0;
    uint8_t character = 0;  // 0: extended key, the scan code is the second code
    bool operator==(const BiosKey&) const = default;

    constexpr uint16_t word() const { return static_cast<uint16_t>(scan << 8 | character); }
    static constexpr BiosKey from_word(uint16_t word) {
        return {static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word & 0xff)};
    }
};

}  // namespace platform::console

// The words of the keys testpat's screens know.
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
