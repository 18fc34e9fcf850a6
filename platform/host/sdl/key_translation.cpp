#include "host/sdl/key_translation.h"

#include <algorithm>
#include <array>

namespace platform::host::sdl {

namespace {

// Which lock key changes what a key types.
enum class Lock : uint8_t { None, Caps, Num };

// One key of the US keyboard: the BIOS word (scan code << 8 | character) it
// gives alone, with Shift, with Ctrl and with Alt; 0 where the BIOS reports
// nothing. For the keypad, `shifted` is what it types with Num Lock on.
struct KeyRow {
    SDL_Scancode scancode;
    uint16_t plain;
    uint16_t shifted;
    uint16_t ctrl;
    uint16_t alt;
    Lock lock = Lock::None;
};

constexpr KeyRow letter(SDL_Scancode scancode, uint8_t scan, char lower) {
    const auto word = [scan](int character) {
        return static_cast<uint16_t>(scan << 8 | character);
    };
    return {scancode, word(lower), word(lower - 'a' + 'A'), word(lower - 'a' + 1),
            word(0),  Lock::Caps};
}

constexpr uint16_t ext(uint8_t scan) {
    return static_cast<uint16_t>(scan << 8);
}

// Function keys F1-F10 are scan codes 3B-44; with Shift 54-5D, with Ctrl
// 5E-67, with Alt 68-71.
constexpr KeyRow function_key(SDL_Scancode scancode, int n) {
    const auto scan = [n](int first) { return ext(static_cast<uint8_t>(first + n - 1)); };
    return {scancode, scan(0x3b), scan(0x54), scan(0x5e), scan(0x68)};
}

constexpr KeyRow kKeys[] = {
    letter(SDL_SCANCODE_Q, 0x10, 'q'),
    letter(SDL_SCANCODE_W, 0x11, 'w'),
    letter(SDL_SCANCODE_E, 0x12, 'e'),
    letter(SDL_SCANCODE_R, 0x13, 'r'),
    letter(SDL_SCANCODE_T, 0x14, 't'),
    letter(SDL_SCANCODE_Y, 0x15, 'y'),
    letter(SDL_SCANCODE_U, 0x16, 'u'),
    letter(SDL_SCANCODE_I, 0x17, 'i'),
    letter(SDL_SCANCODE_O, 0x18, 'o'),
    letter(SDL_SCANCODE_P, 0x19, 'p'),
    letter(SDL_SCANCODE_A, 0x1e, 'a'),
    letter(SDL_SCANCODE_S, 0x1f, 's'),
    letter(SDL_SCANCODE_D, 0x20, 'd'),
    letter(SDL_SCANCODE_F, 0x21, 'f'),
    letter(SDL_SCANCODE_G, 0x22, 'g'),
    letter(SDL_SCANCODE_H, 0x23, 'h'),
    letter(SDL_SCANCODE_J, 0x24, 'j'),
    letter(SDL_SCANCODE_K, 0x25, 'k'),
    letter(SDL_SCANCODE_L, 0x26, 'l'),
    letter(SDL_SCANCODE_Z, 0x2c, 'z'),
    letter(SDL_SCANCODE_X, 0x2d, 'x'),
    letter(SDL_SCANCODE_C, 0x2e, 'c'),
    letter(SDL_SCANCODE_V, 0x2f, 'v'),
    letter(SDL_SCANCODE_B, 0x30, 'b'),
    letter(SDL_SCANCODE_N, 0x31, 'n'),
    letter(SDL_SCANCODE_M, 0x32, 'm'),

    // The digit row: Ctrl gives only NUL (on 2), RS (on 6) and US (on -);
    // Alt+1 to Alt+= are scan codes 78-83.
    {SDL_SCANCODE_1, 0x0231, 0x0221, 0, 0x7800},
    {SDL_SCANCODE_2, 0x0332, 0x0340, 0x0300, 0x7900},
    {SDL_SCANCODE_3, 0x0433, 0x0423, 0, 0x7a00},
    {SDL_SCANCODE_4, 0x0534, 0x0524, 0, 0x7b00},
    {SDL_SCANCODE_5, 0x0635, 0x0625, 0, 0x7c00},
    {SDL_SCANCODE_6, 0x0736, 0x075e, 0x071e, 0x7d00},
    {SDL_SCANCODE_7, 0x0837, 0x0826, 0, 0x7e00},
    {SDL_SCANCODE_8, 0x0938, 0x092a, 0, 0x7f00},
    {SDL_SCANCODE_9, 0x0a39, 0x0a28, 0, 0x8000},
    {SDL_SCANCODE_0, 0x0b30, 0x0b29, 0, 0x8100},
    {SDL_SCANCODE_MINUS, 0x0c2d, 0x0c5f, 0x0c1f, 0x8200},
    {SDL_SCANCODE_EQUALS, 0x0d3d, 0x0d2b, 0, 0x8300},

    {SDL_SCANCODE_LEFTBRACKET, 0x1a5b, 0x1a7b, 0x1a1b, 0x1a00},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1b5d, 0x1b7d, 0x1b1d, 0x1b00},
    {SDL_SCANCODE_SEMICOLON, 0x273b, 0x273a, 0, 0x2700},
    {SDL_SCANCODE_APOSTROPHE, 0x2827, 0x2822, 0, 0x2800},
    {SDL_SCANCODE_GRAVE, 0x2960, 0x297e, 0, 0x2900},
    {SDL_SCANCODE_BACKSLASH, 0x2b5c, 0x2b7c, 0x2b1c, 0x2b00},
    {SDL_SCANCODE_COMMA, 0x332c, 0x333c, 0, 0x3300},
    {SDL_SCANCODE_PERIOD, 0x342e, 0x343e, 0, 0x3400},
    {SDL_SCANCODE_SLASH, 0x352f, 0x353f, 0, 0x3500},
    {SDL_SCANCODE_SPACE, 0x3920, 0x3920, 0x3920, 0x3920},

    {SDL_SCANCODE_ESCAPE, 0x011b, 0x011b, 0x011b, 0x0100},
    {SDL_SCANCODE_BACKSPACE, 0x0e08, 0x0e08, 0x0e7f, 0x0e00},
    {SDL_SCANCODE_TAB, 0x0f09, 0x0f00, 0x9400, 0xa500},
    {SDL_SCANCODE_RETURN, 0x1c0d, 0x1c0d, 0x1c0a, 0x1c00},

    function_key(SDL_SCANCODE_F1, 1),
    function_key(SDL_SCANCODE_F2, 2),
    function_key(SDL_SCANCODE_F3, 3),
    function_key(SDL_SCANCODE_F4, 4),
    function_key(SDL_SCANCODE_F5, 5),
    function_key(SDL_SCANCODE_F6, 6),
    function_key(SDL_SCANCODE_F7, 7),
    function_key(SDL_SCANCODE_F8, 8),
    function_key(SDL_SCANCODE_F9, 9),
    function_key(SDL_SCANCODE_F10, 10),
    {SDL_SCANCODE_F11, ext(0x85), ext(0x87), ext(0x89), ext(0x8b)},
    {SDL_SCANCODE_F12, ext(0x86), ext(0x88), ext(0x8a), ext(0x8c)},

    // The grey cursor block: the same scan codes as the keypad, Shift makes
    // no difference.
    {SDL_SCANCODE_INSERT, ext(0x52), ext(0x52), ext(0x92), ext(0xa2)},
    {SDL_SCANCODE_DELETE, ext(0x53), ext(0x53), ext(0x93), ext(0xa3)},
    {SDL_SCANCODE_HOME, ext(0x47), ext(0x47), ext(0x77), ext(0x97)},
    {SDL_SCANCODE_END, ext(0x4f), ext(0x4f), ext(0x75), ext(0x9f)},
    {SDL_SCANCODE_PAGEUP, ext(0x49), ext(0x49), ext(0x84), ext(0x99)},
    {SDL_SCANCODE_PAGEDOWN, ext(0x51), ext(0x51), ext(0x76), ext(0xa1)},
    {SDL_SCANCODE_UP, ext(0x48), ext(0x48), ext(0x8d), ext(0x98)},
    {SDL_SCANCODE_DOWN, ext(0x50), ext(0x50), ext(0x91), ext(0xa0)},
    {SDL_SCANCODE_LEFT, ext(0x4b), ext(0x4b), ext(0x73), ext(0x9b)},
    {SDL_SCANCODE_RIGHT, ext(0x4d), ext(0x4d), ext(0x74), ext(0x9d)},

    // The keypad: cursor keys, or digits with Num Lock. Alt with a keypad
    // digit starts a character code typed in decimal, not a key.
    {SDL_SCANCODE_KP_7, ext(0x47), 0x4737, ext(0x77), 0, Lock::Num},
    {SDL_SCANCODE_KP_8, ext(0x48), 0x4838, ext(0x8d), 0, Lock::Num},
    {SDL_SCANCODE_KP_9, ext(0x49), 0x4939, ext(0x84), 0, Lock::Num},
    {SDL_SCANCODE_KP_4, ext(0x4b), 0x4b34, ext(0x73), 0, Lock::Num},
    {SDL_SCANCODE_KP_5, 0, 0x4c35, ext(0x8f), 0, Lock::Num},
    {SDL_SCANCODE_KP_6, ext(0x4d), 0x4d36, ext(0x74), 0, Lock::Num},
    {SDL_SCANCODE_KP_1, ext(0x4f), 0x4f31, ext(0x75), 0, Lock::Num},
    {SDL_SCANCODE_KP_2, ext(0x50), 0x5032, ext(0x91), 0, Lock::Num},
    {SDL_SCANCODE_KP_3, ext(0x51), 0x5133, ext(0x76), 0, Lock::Num},
    {SDL_SCANCODE_KP_0, ext(0x52), 0x5230, ext(0x92), 0, Lock::Num},
    {SDL_SCANCODE_KP_PERIOD, ext(0x53), 0x532e, ext(0x93), 0, Lock::Num},
    {SDL_SCANCODE_KP_DIVIDE, 0x352f, 0x352f, ext(0x95), ext(0xa4)},
    {SDL_SCANCODE_KP_MULTIPLY, 0x372a, 0x372a, ext(0x96), ext(0x37)},
    {SDL_SCANCODE_KP_MINUS, 0x4a2d, 0x4a2d, ext(0x8e), ext(0x4a)},
    {SDL_SCANCODE_KP_PLUS, 0x4e2b, 0x4e2b, ext(0x90), ext(0x4e)},
    {SDL_SCANCODE_KP_ENTER, 0x1c0d, 0x1c0d, 0x1c0a, ext(0xa6)},
};

// The table in scancode order, so a key press is a lookup.
constexpr auto kByScancode = [] {
    std::array<const KeyRow*, SDL_NUM_SCANCODES> rows{};
    for (const KeyRow& row : kKeys)
        rows[row.scancode] = &row;
    return rows;
}();

bool is_enter(SDL_Scancode scancode) {
    return scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
}

KeyMeaning key(uint16_t word) {
    if (word == 0) return {};
    return {KeyMeaning::Kind::Key,
            console::BiosKey{static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word & 0xff)}};
}

}  // namespace

KeyMeaning translate_key(SDL_Scancode scancode, uint16_t modifiers) {
    // AltGr is the right Alt to the BIOS, whatever the host's layout makes of it.
    const bool alt = modifiers & (KMOD_ALT | KMOD_MODE);
    const bool ctrl = modifiers & KMOD_CTRL;
    const bool shift = modifiers & KMOD_SHIFT;

    if (alt && is_enter(scancode))
        return {shift ? KeyMeaning::Kind::NextDisplay : KeyMeaning::Kind::ToggleFullScreen};
    if (ctrl && (scancode == SDL_SCANCODE_PAUSE || scancode == SDL_SCANCODE_SCROLLLOCK))
        return {KeyMeaning::Kind::CtrlBreak};

    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return {};
    const KeyRow* row = kByScancode[scancode];
    if (row == nullptr) return {};
    if (alt) return key(row->alt);
    if (ctrl) return key(row->ctrl);
    bool shifted = shift;
    if (row->lock == Lock::Caps && (modifiers & KMOD_CAPS)) shifted = !shifted;
    if (row->lock == Lock::Num && (modifiers & KMOD_NUM)) shifted = !shifted;
    return key(shifted ? row->shifted : row->plain);
}

}  // namespace platform::host::sdl
