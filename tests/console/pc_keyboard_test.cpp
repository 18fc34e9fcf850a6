// Every key of the PC keyboard, in every shift and lock state, against the
// words of the IBM PC BIOS's keyboard documentation (INT 16h, the table of
// scan and character codes of the 101-key keyboard, read with the extended
// function 10h). The table below is written out from that documentation
// key by key, with each key's USB HID usage; nothing in it comes from the
// keyboard code under test.
//
// Two details of how a DOS program's getch receives these words, and so how
// they are written here: the grey keys' character code E0 reads as 0, and
// the E0 that keypad / and keypad Enter carry as their scan code reads as
// the main keys' 35 and 1C, as the standard read (function 00h) returns
// them.
#include "console/pc_keyboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::console::BiosKey;
using platform::console::ShiftState;
using platform::console::typed_key;

// Which lock key the documentation says a key follows: Caps Lock gives the
// letters their Shift column (and Shift then gives the normal one), Num
// Lock gives the keypad its Shift column (the digits) the same way.
enum class Follows { Nothing, CapsLock, NumLock };

// One key as the documentation lists it: the word it types alone, with
// Shift, with Ctrl and with Alt; 0 where the BIOS puts nothing in its
// buffer.
struct DocumentedKey {
    const char* name;
    uint16_t usage;
    uint16_t normal;
    uint16_t shift;
    uint16_t ctrl;
    uint16_t alt;
    Follows follows = Follows::Nothing;
};

constexpr Follows kCaps = Follows::CapsLock;
constexpr Follows kNum = Follows::NumLock;

// clang-format off
constexpr DocumentedKey kDocumented[] = {
    {"A", 0x04, 0x1e61, 0x1e41, 0x1e01, 0x1e00, kCaps},
    {"B", 0x05, 0x3062, 0x3042, 0x3002, 0x3000, kCaps},
    {"C", 0x06, 0x2e63, 0x2e43, 0x2e03, 0x2e00, kCaps},
    {"D", 0x07, 0x2064, 0x2044, 0x2004, 0x2000, kCaps},
    {"E", 0x08, 0x1265, 0x1245, 0x1205, 0x1200, kCaps},
    {"F", 0x09, 0x2166, 0x2146, 0x2106, 0x2100, kCaps},
    {"G", 0x0a, 0x2267, 0x2247, 0x2207, 0x2200, kCaps},
    {"H", 0x0b, 0x2368, 0x2348, 0x2308, 0x2300, kCaps},
    {"I", 0x0c, 0x1769, 0x1749, 0x1709, 0x1700, kCaps},
    {"J", 0x0d, 0x246a, 0x244a, 0x240a, 0x2400, kCaps},
    {"K", 0x0e, 0x256b, 0x254b, 0x250b, 0x2500, kCaps},
    {"L", 0x0f, 0x266c, 0x264c, 0x260c, 0x2600, kCaps},
    {"M", 0x10, 0x326d, 0x324d, 0x320d, 0x3200, kCaps},
    {"N", 0x11, 0x316e, 0x314e, 0x310e, 0x3100, kCaps},
    {"O", 0x12, 0x186f, 0x184f, 0x180f, 0x1800, kCaps},
    {"P", 0x13, 0x1970, 0x1950, 0x1910, 0x1900, kCaps},
    {"Q", 0x14, 0x1071, 0x1051, 0x1011, 0x1000, kCaps},
    {"R", 0x15, 0x1372, 0x1352, 0x1312, 0x1300, kCaps},
    {"S", 0x16, 0x1f73, 0x1f53, 0x1f13, 0x1f00, kCaps},
    {"T", 0x17, 0x1474, 0x1454, 0x1414, 0x1400, kCaps},
    {"U", 0x18, 0x1675, 0x1655, 0x1615, 0x1600, kCaps},
    {"V", 0x19, 0x2f76, 0x2f56, 0x2f16, 0x2f00, kCaps},
    {"W", 0x1a, 0x1177, 0x1157, 0x1117, 0x1100, kCaps},
    {"X", 0x1b, 0x2d78, 0x2d58, 0x2d18, 0x2d00, kCaps},
    {"Y", 0x1c, 0x1579, 0x1559, 0x1519, 0x1500, kCaps},
    {"Z", 0x1d, 0x2c7a, 0x2c5a, 0x2c1a, 0x2c00, kCaps},

    {"1 !", 0x1e, 0x0231, 0x0221, 0,      0x7800},
    {"2 @", 0x1f, 0x0332, 0x0340, 0x0300, 0x7900},
    {"3 #", 0x20, 0x0433, 0x0423, 0,      0x7a00},
    {"4 $", 0x21, 0x0534, 0x0524, 0,      0x7b00},
    {"5 %", 0x22, 0x0635, 0x0625, 0,      0x7c00},
    {"6 ^", 0x23, 0x0736, 0x075e, 0x071e, 0x7d00},
    {"7 &", 0x24, 0x0837, 0x0826, 0,      0x7e00},
    {"8 *", 0x25, 0x0938, 0x092a, 0,      0x7f00},
    {"9 (", 0x26, 0x0a39, 0x0a28, 0,      0x8000},
    {"0 )", 0x27, 0x0b30, 0x0b29, 0,      0x8100},

    {"Enter",     0x28, 0x1c0d, 0x1c0d, 0x1c0a, 0x1c00},
    {"Esc",       0x29, 0x011b, 0x011b, 0x011b, 0x0100},
    {"Backspace", 0x2a, 0x0e08, 0x0e08, 0x0e7f, 0x0e00},
    {"Tab",       0x2b, 0x0f09, 0x0f00, 0x9400, 0xa500},
    {"Space",     0x2c, 0x3920, 0x3920, 0x3920, 0x3920},
    {"- _",       0x2d, 0x0c2d, 0x0c5f, 0x0c1f, 0x8200},
    {"= +",       0x2e, 0x0d3d, 0x0d2b, 0,      0x8300},
    {"[ {",       0x2f, 0x1a5b, 0x1a7b, 0x1a1b, 0x1a00},
    {"] }",       0x30, 0x1b5d, 0x1b7d, 0x1b1d, 0x1b00},
    {"\\ |",      0x31, 0x2b5c, 0x2b7c, 0x2b1c, 0x2b00},
    {"; :",       0x33, 0x273b, 0x273a, 0,      0x2700},
    {"' \"",      0x34, 0x2827, 0x2822, 0,      0x2800},
    {"` ~",       0x35, 0x2960, 0x297e, 0,      0x2900},
    {", <",       0x36, 0x332c, 0x333c, 0,      0x3300},
    {". >",       0x37, 0x342e, 0x343e, 0,      0x3400},
    {"/ ?",       0x38, 0x352f, 0x353f, 0,      0x3500},

    {"F1",  0x3a, 0x3b00, 0x5400, 0x5e00, 0x6800},
    {"F2",  0x3b, 0x3c00, 0x5500, 0x5f00, 0x6900},
    {"F3",  0x3c, 0x3d00, 0x5600, 0x6000, 0x6a00},
    {"F4",  0x3d, 0x3e00, 0x5700, 0x6100, 0x6b00},
    {"F5",  0x3e, 0x3f00, 0x5800, 0x6200, 0x6c00},
    {"F6",  0x3f, 0x4000, 0x5900, 0x6300, 0x6d00},
    {"F7",  0x40, 0x4100, 0x5a00, 0x6400, 0x6e00},
    {"F8",  0x41, 0x4200, 0x5b00, 0x6500, 0x6f00},
    {"F9",  0x42, 0x4300, 0x5c00, 0x6600, 0x7000},
    {"F10", 0x43, 0x4400, 0x5d00, 0x6700, 0x7100},
    {"F11", 0x44, 0x8500, 0x8700, 0x8900, 0x8b00},
    {"F12", 0x45, 0x8600, 0x8800, 0x8a00, 0x8c00},

    // Print Screen prints the screen (Shift too) and Alt makes it Sys Req,
    // none of them a key; Ctrl+Print Screen is "start or stop echo to the
    // printer", 114.
    {"Print Screen", 0x46, 0, 0, 0x7200, 0},

    // The grey keys.
    {"Insert",      0x49, 0x5200, 0x5200, 0x9200, 0xa200},
    {"Home",        0x4a, 0x4700, 0x4700, 0x7700, 0x9700},
    {"Page Up",     0x4b, 0x4900, 0x4900, 0x8400, 0x9900},
    {"Delete",      0x4c, 0x5300, 0x5300, 0x9300, 0xa300},
    {"End",         0x4d, 0x4f00, 0x4f00, 0x7500, 0x9f00},
    {"Page Down",   0x4e, 0x5100, 0x5100, 0x7600, 0xa100},
    {"Right",       0x4f, 0x4d00, 0x4d00, 0x7400, 0x9d00},
    {"Left",        0x50, 0x4b00, 0x4b00, 0x7300, 0x9b00},
    {"Down",        0x51, 0x5000, 0x5000, 0x9100, 0xa000},
    {"Up",          0x52, 0x4800, 0x4800, 0x8d00, 0x9800},

    // The keypad. Alt with a keypad digit begins a character code typed in
    // decimal, which is no key of its own.
    {"keypad /",     0x54, 0x352f, 0x352f, 0x9500, 0xa400},
    {"keypad *",     0x55, 0x372a, 0x372a, 0x9600, 0x3700},
    {"keypad -",     0x56, 0x4a2d, 0x4a2d, 0x8e00, 0x4a00},
    {"keypad +",     0x57, 0x4e2b, 0x4e2b, 0x9000, 0x4e00},
    {"keypad Enter", 0x58, 0x1c0d, 0x1c0d, 0x1c0a, 0xa600},
    {"keypad 1 End",   0x59, 0x4f00, 0x4f31, 0x7500, 0, kNum},
    {"keypad 2 Down",  0x5a, 0x5000, 0x5032, 0x9100, 0, kNum},
    {"keypad 3 PgDn",  0x5b, 0x5100, 0x5133, 0x7600, 0, kNum},
    {"keypad 4 Left",  0x5c, 0x4b00, 0x4b34, 0x7300, 0, kNum},
    {"keypad 5",       0x5d, 0x4c00, 0x4c35, 0x8f00, 0, kNum},
    {"keypad 6 Right", 0x5e, 0x4d00, 0x4d36, 0x7400, 0, kNum},
    {"keypad 7 Home",  0x5f, 0x4700, 0x4737, 0x7700, 0, kNum},
    {"keypad 8 Up",    0x60, 0x4800, 0x4838, 0x8d00, 0, kNum},
    {"keypad 9 PgUp",  0x61, 0x4900, 0x4939, 0x8400, 0, kNum},
    {"keypad 0 Ins",   0x62, 0x5200, 0x5230, 0x9200, 0, kNum},
    {"keypad . Del",   0x63, 0x5300, 0x532e, 0x9300, 0, kNum},
};
// clang-format on

// Every other usage up to the last one a keyboard reports (the modifier
// keys, E0-E7) puts nothing in the buffer: the shift and lock keys, Scroll
// Lock and Pause, which the BIOS handles itself, and the keys a 101-key
// PC keyboard does not have.
constexpr uint16_t kLastUsage = 0xe7;

// The documented word for `key` with `shifts`. Alt is looked at first, then
// Ctrl, then Shift and the lock that the key follows, which Shift reverses.
uint16_t documented_word(const DocumentedKey& key, const ShiftState& shifts) {
    if (shifts.alt) return key.alt;
    if (shifts.ctrl) return key.ctrl;
    bool shifted = shifts.shift;
    if (key.follows == Follows::CapsLock && shifts.caps_lock) shifted = !shifted;
    if (key.follows == Follows::NumLock && shifts.num_lock) shifted = !shifted;
    return shifted ? key.shift : key.normal;
}

std::string hex(std::optional<BiosKey> key) {
    if (!key) return "nothing";
    char text[8];
    std::snprintf(text, sizeof text, "%04X", key->word());
    return text;
}

std::string described(const ShiftState& shifts) {
    std::string text;
    if (shifts.shift) text += "Shift+";
    if (shifts.ctrl) text += "Ctrl+";
    if (shifts.alt) text += "Alt+";
    text += "key";
    if (shifts.caps_lock) text += ", Caps Lock";
    if (shifts.num_lock) text += ", Num Lock";
    return text;
}

// Plain, Shift, Ctrl and Alt, each with no lock, Caps Lock, Num Lock and
// both.
std::vector<ShiftState> every_shift_and_lock_state() {
    std::vector<ShiftState> states;
    for (const ShiftState held : {ShiftState{}, ShiftState{.shift = true}, ShiftState{.ctrl = true},
                                  ShiftState{.alt = true}}) {
        for (const bool caps : {false, true}) {
            for (const bool num : {false, true}) {
                ShiftState state = held;
                state.caps_lock = caps;
                state.num_lock = num;
                states.push_back(state);
            }
        }
    }
    return states;
}

std::optional<BiosKey> expected_key(uint16_t word) {
    if (word == 0) return std::nullopt;
    return BiosKey{static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word & 0xff)};
}

TEST(PcKeyboard, EveryUsageInEveryStateTypesTheDocumentedWord) {
    std::map<uint16_t, const DocumentedKey*> by_usage;
    for (const DocumentedKey& key : kDocumented) {
        ASSERT_TRUE(by_usage.emplace(key.usage, &key).second) << key.name << " is listed twice";
    }
    const std::vector<ShiftState> states = every_shift_and_lock_state();
    int differences = 0;
    for (uint16_t usage = 0; usage <= kLastUsage; ++usage) {
        const auto found = by_usage.find(usage);
        for (const ShiftState& shifts : states) {
            const std::optional<BiosKey> expected =
                found == by_usage.end() ? std::nullopt
                                        : expected_key(documented_word(*found->second, shifts));
            const std::optional<BiosKey> got = typed_key(usage, shifts);
            if (got == expected) continue;
            ++differences;
            char name[16];
            std::snprintf(name, sizeof name, "usage %02X", usage);
            ADD_FAILURE() << (found == by_usage.end() ? name : found->second->name) << ", "
                          << described(shifts) << ": typed " << hex(got) << ", documented "
                          << hex(expected);
        }
    }
    EXPECT_EQ(differences, 0);
}

// Two keys held at once: Alt wins over Ctrl and Shift, Ctrl over Shift.
TEST(PcKeyboard, AltThenCtrlThenShiftDecide) {
    struct Case {
        const char* name;
        uint16_t usage;
        ShiftState shifts;
        uint16_t word;
    };
    const Case cases[] = {
        {"Ctrl+Shift+A", 0x04, {.shift = true, .ctrl = true}, 0x1e01},
        {"Alt+Shift+A", 0x04, {.shift = true, .alt = true}, 0x1e00},
        {"Ctrl+Shift+keypad 3", 0x5b, {.shift = true, .ctrl = true}, 0x7600},
        {"Ctrl+Shift+Page Down", 0x4e, {.shift = true, .ctrl = true}, 0x7600},
        {"Ctrl+Shift+6", 0x23, {.shift = true, .ctrl = true}, 0x071e},
        {"Alt+Shift+F1", 0x3a, {.shift = true, .alt = true}, 0x6800},
        {"Ctrl+Alt+F1", 0x3a, {.ctrl = true, .alt = true}, 0x6800},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hex(typed_key(c.usage, c.shifts)), hex(expected_key(c.word))) << c.name;
}

// Usages past the keyboard's are nothing, however large.
TEST(PcKeyboard, UsagesBeyondTheKeyboardTypeNothing) {
    for (const uint32_t usage : {kLastUsage + 1, 0x100, 0x1e0, 0x7fff, 0xffff}) {
        for (const ShiftState& shifts : every_shift_and_lock_state())
            EXPECT_EQ(typed_key(static_cast<uint16_t>(usage), shifts), std::nullopt)
                << "usage " << usage << ", " << described(shifts);
    }
}

}  // namespace
