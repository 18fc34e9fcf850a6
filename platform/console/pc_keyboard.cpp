#include "console/pc_keyboard.h"

#include <array>

namespace platform::console {

namespace {

// Which lock key changes what a key types.
enum class Lock : uint8_t { None, Caps, Num };

// One key: its usage and its four BIOS words; 0 where the BIOS reports
// nothing. For the keypad, `shifted` is what it types with Num Lock on.
struct KeyRow {
    uint16_t usage;
    uint16_t plain;
    uint16_t shifted;
    uint16_t ctrl;
    uint16_t alt;
    Lock lock = Lock::None;
};

constexpr uint16_t w(BiosKey key) {
    return key.word();
}
constexpr uint16_t ext(uint8_t scan) {
    return static_cast<uint16_t>(scan << 8);
}

// Usages 04-1D are the letters a-z.
constexpr KeyRow letter(char lower, uint8_t scan) {
    const auto word = [scan](int character) {
        return static_cast<uint16_t>(scan << 8 | character);
    };
    return {static_cast<uint16_t>(0x04 + lower - 'a'),
            word(lower),
            word(lower - 'a' + 'A'),
            word(lower - 'a' + 1),
            word(0),
            Lock::Caps};
}

// F1-F10 are usages 3A-43 and scan codes 3B-44; with Shift 54-5D, with Ctrl
// 5E-67, with Alt 68-71.
constexpr KeyRow function_key(int n) {
    const auto scan = [n](int first) { return ext(static_cast<uint8_t>(first + n - 1)); };
    return {static_cast<uint16_t>(0x3a + n - 1), scan(keys::kF1.scan), scan(0x54), scan(0x5e),
            scan(0x68)};
}

constexpr KeyRow kKeys[] = {
    letter('q', 0x10),
    letter('w', 0x11),
    letter('e', 0x12),
    letter('r', 0x13),
    letter('t', 0x14),
    letter('y', 0x15),
    letter('u', 0x16),
    letter('i', 0x17),
    letter('o', 0x18),
    letter('p', 0x19),
    letter('a', 0x1e),
    letter('s', 0x1f),
    letter('d', 0x20),
    letter('f', 0x21),
    letter('g', 0x22),
    letter('h', 0x23),
    letter('j', 0x24),
    letter('k', 0x25),
    letter('l', 0x26),
    letter('z', 0x2c),
    letter('x', 0x2d),
    letter('c', 0x2e),
    letter('v', 0x2f),
    letter('b', 0x30),
    letter('n', 0x31),
    letter('m', 0x32),

    // The digit row, usages 1E-27: Ctrl gives only NUL (on 2), RS (on 6) and
    // US (on -); Alt+1 to Alt+= are scan codes 78-83.
    {0x1e, 0x0231, 0x0221, 0, 0x7800},
    {0x1f, 0x0332, 0x0340, 0x0300, 0x7900},
    {0x20, 0x0433, 0x0423, 0, 0x7a00},
    {0x21, 0x0534, 0x0524, 0, 0x7b00},
    {0x22, 0x0635, 0x0625, 0, 0x7c00},
    {0x23, 0x0736, 0x075e, 0x071e, 0x7d00},
    {0x24, 0x0837, 0x0826, 0, 0x7e00},
    {0x25, 0x0938, 0x092a, 0, 0x7f00},
    {0x26, 0x0a39, 0x0a28, 0, 0x8000},
    {0x27, 0x0b30, 0x0b29, 0, 0x8100},
    {0x2d, 0x0c2d, 0x0c5f, 0x0c1f, 0x8200},  // -
    {0x2e, 0x0d3d, 0x0d2b, 0, 0x8300},       // =

    {0x2f, 0x1a5b, 0x1a7b, 0x1a1b, 0x1a00},  // [
    {0x30, 0x1b5d, 0x1b7d, 0x1b1d, 0x1b00},  // ]
    {0x33, 0x273b, 0x273a, 0, 0x2700},       // ;
    {0x34, 0x2827, 0x2822, 0, 0x2800},       // '
    {0x35, 0x2960, 0x297e, 0, 0x2900},       // `
    {0x31, 0x2b5c, 0x2b7c, 0x2b1c, 0x2b00},  // backslash
    {0x36, 0x332c, 0x333c, 0, 0x3300},       // ,
    {0x37, 0x342e, 0x343e, 0, 0x3400},       // .
    {0x38, 0x352f, 0x353f, 0, 0x3500},       // /
    {0x2c, 0x3920, 0x3920, 0x3920, 0x3920},  // space

    {0x29, w(keys::kEscape), w(keys::kEscape), w(keys::kEscape), 0x0100},
    {0x2a, 0x0e08, 0x0e08, 0x0e7f, 0x0e00},  // backspace
    {0x2b, 0x0f09, 0x0f00, 0x9400, 0xa500},  // tab
    {usage::kEnter, w(keys::kEnter), w(keys::kEnter), 0x1c0a, 0x1c00},

    function_key(1),
    function_key(2),
    function_key(3),
    function_key(4),
    function_key(5),
    function_key(6),
    function_key(7),
    function_key(8),
    function_key(9),
    function_key(10),
    {0x44, ext(0x85), ext(0x87), ext(0x89), ext(0x8b)},  // F11
    {0x45, ext(0x86), ext(0x88), ext(0x8a), ext(0x8c)},  // F12
    // Print Screen prints the screen and Alt+Print Screen is Sys Req, both
    // handled by the BIOS; Ctrl+Print Screen is a key, the printer echo.
    {0x46, 0, 0, ext(0x72), 0},

    // The grey cursor block: the same scan codes as the keypad, Shift makes
    // no difference.
    {0x49, ext(0x52), ext(0x52), ext(0x92), ext(0xa2)},  // Insert
    {0x4c, ext(0x53), ext(0x53), ext(0x93), ext(0xa3)},  // Delete
    {0x4a, ext(0x47), ext(0x47), ext(0x77), ext(0x97)},  // Home
    {0x4d, ext(0x4f), ext(0x4f), ext(0x75), ext(0x9f)},  // End
    {0x4b, w(keys::kPageUp), w(keys::kPageUp), w(keys::kCtrlPageUp), ext(0x99)},
    {0x4e, w(keys::kPageDown), w(keys::kPageDown), w(keys::kCtrlPageDown), ext(0xa1)},
    {0x52, w(keys::kUp), w(keys::kUp), ext(0x8d), ext(0x98)},
    {0x51, w(keys::kDown), w(keys::kDown), ext(0x91), ext(0xa0)},
    {0x50, w(keys::kLeft), w(keys::kLeft), ext(0x73), ext(0x9b)},
    {0x4f, w(keys::kRight), w(keys::kRight), ext(0x74), ext(0x9d)},

    // The keypad, usages 54-63: cursor keys, or digits with Num Lock. Alt
    // with a keypad digit starts a character code typed in decimal, not a
    // key.
    {0x5f, ext(0x47), 0x4737, ext(0x77), 0, Lock::Num},  // 7
    {0x60, ext(0x48), 0x4838, ext(0x8d), 0, Lock::Num},  // 8
    {0x61, ext(0x49), 0x4939, ext(0x84), 0, Lock::Num},  // 9
    {0x5c, ext(0x4b), 0x4b34, ext(0x73), 0, Lock::Num},  // 4
    {0x5d, ext(0x4c), 0x4c35, ext(0x8f), 0, Lock::Num},  // 5
    {0x5e, ext(0x4d), 0x4d36, ext(0x74), 0, Lock::Num},  // 6
    {0x59, ext(0x4f), 0x4f31, ext(0x75), 0, Lock::Num},  // 1
    {0x5a, ext(0x50), 0x5032, ext(0x91), 0, Lock::Num},  // 2
    {0x5b, ext(0x51), 0x5133, ext(0x76), 0, Lock::Num},  // 3
    {0x62, ext(0x52), 0x5230, ext(0x92), 0, Lock::Num},  // 0
    {0x63, ext(0x53), 0x532e, ext(0x93), 0, Lock::Num},  // .
    {0x54, 0x352f, 0x352f, ext(0x95), ext(0xa4)},        // /
    {0x55, 0x372a, 0x372a, ext(0x96), ext(0x37)},        // *
    {0x56, 0x4a2d, 0x4a2d, ext(0x8e), ext(0x4a)},        // -
    {0x57, 0x4e2b, 0x4e2b, ext(0x90), ext(0x4e)},        // +
    {usage::kKeypadEnter, w(keys::kEnter), w(keys::kEnter), 0x1c0a, ext(0xa6)},
};

// The table in usage order, so a key press is a lookup.
constexpr auto kByUsage = [] {
    std::array<const KeyRow*, usage::kLast + 1> rows{};
    for (const KeyRow& row : kKeys)
        rows[row.usage] = &row;
    return rows;
}();

}  // namespace

std::optional<BiosKey> typed_key(uint16_t key, ShiftState shifts) {
    if (key > usage::kLast) return std::nullopt;
    const KeyRow* row = kByUsage[key];
    if (row == nullptr) return std::nullopt;
    uint16_t word = 0;
    if (shifts.alt) {
        word = row->alt;
    } else if (shifts.ctrl) {
        word = row->ctrl;
    } else {
        bool shifted = shifts.shift;
        if (row->lock == Lock::Caps && shifts.caps_lock) shifted = !shifted;
        if (row->lock == Lock::Num && shifts.num_lock) shifted = !shifted;
        word = shifted ? row->shifted : row->plain;
    }
    if (word == 0) return std::nullopt;
    return BiosKey::from_word(word);
}

}  // namespace platform::console
