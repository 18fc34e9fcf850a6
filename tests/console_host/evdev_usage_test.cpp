// Every Linux key code against a list written from the other side: the
// kernel's numbers (which for the main block are the PC's own scan codes)
// beside the USB HID usages of page 7, by name.
#include "host/console/evdev_usage.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using platform::host::console_host::usage_of_key_code;

// code: usage
const std::map<uint16_t, uint16_t> kExpected = {
    {1, 0x29},  // Esc
    {2, 0x1e},     {3, 0x1f},   {4, 0x20},   {5, 0x21},  {6, 0x22},
    {7, 0x23},     {8, 0x24},   {9, 0x25},   {10, 0x26}, {11, 0x27},  // 1 .. 9, 0
    {12, 0x2d},    {13, 0x2e},                                        // - =
    {14, 0x2a},    {15, 0x2b},                                        // Backspace, Tab
    {16, 0x14},    {17, 0x1a},  {18, 0x08},  {19, 0x15}, {20, 0x17},
    {21, 0x1c},    {22, 0x18},  {23, 0x0c},  {24, 0x12}, {25, 0x13},  // q w e r t y u i o p
    {26, 0x2f},    {27, 0x30},                                        // [ ]
    {28, 0x28},                                                       // Enter
    {29, 0xe0},                                                       // left Ctrl
    {30, 0x04},    {31, 0x16},  {32, 0x07},  {33, 0x09}, {34, 0x0a},
    {35, 0x0b},    {36, 0x0d},  {37, 0x0e},  {38, 0x0f},  // a s d f g h j k l
    {39, 0x33},    {40, 0x34},  {41, 0x35},               // ; ' `
    {42, 0xe1},                                           // left Shift
    {43, 0x31},                                           // backslash
    {44, 0x1d},    {45, 0x1b},  {46, 0x06},  {47, 0x19}, {48, 0x05},
    {49, 0x11},    {50, 0x10},               // z x c v b n m
    {51, 0x36},    {52, 0x37},  {53, 0x38},  // , . /
    {54, 0xe5},                              // right Shift
    {55, 0x55},                              // keypad *
    {56, 0xe2},                              // left Alt
    {57, 0x2c},                              // space
    {58, 0x39},                              // Caps Lock
    {59, 0x3a},    {60, 0x3b},  {61, 0x3c},  {62, 0x3d}, {63, 0x3e},
    {64, 0x3f},    {65, 0x40},  {66, 0x41},  {67, 0x42}, {68, 0x43},  // F1 .. F10
    {69, 0x53},                                                       // Num Lock
    {70, 0x47},                                                       // Scroll Lock
    {71, 0x5f},    {72, 0x60},  {73, 0x61},                           // keypad 7 8 9
    {74, 0x56},                                                       // keypad -
    {75, 0x5c},    {76, 0x5d},  {77, 0x5e},                           // keypad 4 5 6
    {78, 0x57},                                                       // keypad +
    {79, 0x59},    {80, 0x5a},  {81, 0x5b},                           // keypad 1 2 3
    {82, 0x62},    {83, 0x63},                                        // keypad 0 .
    {86, 0x64},                               // the key left of Z on a 102-key keyboard
    {87, 0x44},    {88, 0x45},                // F11 F12
    {96, 0x58},                               // keypad Enter
    {97, 0xe4},                               // right Ctrl
    {98, 0x54},                               // keypad /
    {99, 0x46},                               // Print Screen (SysRq)
    {100, 0xe6},                              // right Alt
    {102, 0x4a},   {103, 0x52}, {104, 0x4b},  // Home, Up, PgUp
    {105, 0x50},   {106, 0x4f},               // Left, Right
    {107, 0x4d},   {108, 0x51}, {109, 0x4e},  // End, Down, PgDn
    {110, 0x49},   {111, 0x4c},               // Insert, Delete
    {119, 0x48},                              // Pause
    {125, 0xe3},   {126, 0xe7},               // left and right Windows keys
    {127, 0x65},                              // the menu key
    {0x19b, 0x48},                            // Break: Ctrl+Pause as some drivers report it
};

TEST(EvdevUsage, EveryKeyCodeHasItsUsageOrNone) {
    for (int code = 0; code <= 0x2ff; ++code) {
        const auto found = kExpected.find(static_cast<uint16_t>(code));
        const std::optional<uint16_t> expected =
            found == kExpected.end() ? std::nullopt : std::optional(found->second);
        EXPECT_EQ(usage_of_key_code(static_cast<uint16_t>(code)), expected) << "code " << code;
    }
    // Past the kernel's last key code.
    EXPECT_EQ(usage_of_key_code(0x300), std::nullopt);
    EXPECT_EQ(usage_of_key_code(0xffff), std::nullopt);
}

}  // namespace
