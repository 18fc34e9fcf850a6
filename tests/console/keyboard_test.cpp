/*
 * Checks the keyboard buffer by typing keys and reading them back one code at a time, where an
 * extended key takes two reads and an empty buffer gives nullopt.
 */
#include "console/keyboard.h"

#include <gtest/gtest.h>

#include "console/bios_keys.h"

namespace {

using platform::console::Keyboard;
namespace keys = platform::console::keys;

TEST(Keyboard, ExtendedKeyGivesZeroThenItsScanCode) {
    Keyboard keyboard;
    keyboard.type(keys::kDown);
    keyboard.type(keys::kEnter);
    EXPECT_EQ(keyboard.next_code(), 0);
    EXPECT_TRUE(keyboard.has_code());  // the second half is still waiting
    EXPECT_EQ(keyboard.next_code(), 80);
    EXPECT_EQ(keyboard.next_code(), 13);
    EXPECT_FALSE(keyboard.has_code());
    EXPECT_EQ(keyboard.next_code(), std::nullopt);
}

TEST(Keyboard, HoldsFifteenKeysAndDropsTheRestInOrder) {
    Keyboard keyboard;
    for (int i = 0; i < 1000; ++i)
        keyboard.type(keys::character(static_cast<char>('a' + i % 26)));
    EXPECT_EQ(keyboard.buffered(), 15);
    EXPECT_EQ(keyboard.dropped(), 1000u - 15u);
    // The oldest keys survive, a to o; overflow drops the newcomers.
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(keyboard.next_code(), 'a' + i);
    // Drained, it takes keys again, and the ring wraps cleanly.
    for (int round = 0; round < 40; ++round) {
        // Forty rounds outnumber the fifteen places, so the storage positions must pass the end of
        // the ring.
        EXPECT_TRUE(keyboard.type(keys::kEscape));
        EXPECT_EQ(keyboard.next_code(), 27);
    }
}

}  // namespace
