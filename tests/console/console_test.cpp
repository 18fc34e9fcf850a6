/*
 * Checks the conio text calls and the ANSI device by the cells and cursor they leave in text
 * memory. The fixture opens a session first, so the calls act on that test's own machine, while
 * the last two tests give a device a bare TextMemory. The calls count columns and rows from 1 and
 * text memory from 0, so expected positions are one less than those passed to gotoxy.
 */
#include <conio.h>
#include <gtest/gtest.h>

#include <string>

#include "console/ansi_device.h"
#include "console/text_console.h"
#include "support/session.h"
#include "vga/text_memory.h"

namespace {

using platform::console::AnsiConsoleDevice;
using platform::vga::Cell;
using platform::vga::TextMemory;

// The console of a machine of the test's own, called as the program calls it.
class TextConsole : public ::testing::Test {
  protected:
    uint8_t attribute() const { return session.machine.console().attribute; }

    // Must stay above text, which binds to this session's memory: members are initialised in
    // declaration order.
    testpat::testing::ActiveSession session;
    TextMemory& text = session.machine.adapter().text;
};

std::string row(const TextMemory& text, int row, int from, int length) {
    std::string s;
    for (int c = from; c < from + length; ++c)
        s += static_cast<char>(text.cell(c, row).character);
    return s;
}

TEST_F(TextConsole, WritesAtTheCursorInTheCurrentAttribute) {
    textcolor(2);
    textbackground(0);
    gotoxy(3, 6);
    cprintf("%s", "EXIT");
    EXPECT_EQ(row(text, 5, 2, 4), "EXIT");
    for (int c = 2; c < 6; ++c)
        EXPECT_EQ(text.cell(c, 5).attribute, 0x02);
    EXPECT_EQ(text.cell(6, 5), Cell{});  // nothing beyond the text
    EXPECT_EQ(text.cursor_column(), 6);
    EXPECT_EQ(text.cursor_row(), 5);
}

TEST_F(TextConsole, AttributeBitsOfTextcolorAndTextbackground) {
    struct Case {
        int foreground, background;
        uint8_t attribute;
    };
    // The foreground gives its low four bits, the background its low three shifted left by four,
    // and BLINK is bit 7: 14 | BLINK on 1 is 0x0e + 0x10 + 0x80 = 0x9e. Other bits are dropped, so
    // 0x1f on 0x0a acts as 15 on 2, 0x2f.
    for (const Case c : {Case{0, 2, 0x20}, Case{15, 7, 0x7f}, Case{14 | BLINK, 1, 0x9e},
                         Case{0x1f, 0x0a, 0x2f}, Case{7, 0, 0x07}}) {
        textcolor(c.foreground);
        textbackground(c.background);
        EXPECT_EQ(attribute(), c.attribute) << c.foreground << " on " << c.background;
    }
}

TEST_F(TextConsole, GotoxyIgnoresPositionsOffTheScreen) {
    gotoxy(78, 24);
    // One bad coordinate rejects the whole move: in 81, 5 the row is valid, yet the cursor must
    // stay on row 23.
    for (auto [x, y] : {std::pair{0, 5}, {81, 5}, {5, 0}, {5, 26}, {-3, -3}}) {
        gotoxy(x, y);
        EXPECT_EQ(text.cursor_column(), 77);
        EXPECT_EQ(text.cursor_row(), 23);
    }
    gotoxy(80, 25);
    EXPECT_EQ(text.cursor_column(), 79);
    EXPECT_EQ(text.cursor_row(), 24);
}

TEST_F(TextConsole, ClrscrBlanksInTheCurrentAttributeAndHomesTheCursor) {
    gotoxy(10, 10);
    cprintf("%s", "x");
    textcolor(0);
    textbackground(0);
    clrscr();
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c)
            ASSERT_EQ(text.cell(c, r), (Cell{' ', 0x00}));
    EXPECT_EQ(text.cursor_column(), 0);
    EXPECT_EQ(text.cursor_row(), 0);
}

TEST_F(TextConsole, TakesTheStartAttributeFromTheCellUnderTheCursorWithoutBlink) {
    text.put(4, 2, Cell{'a', 0x9e});
    text.set_cursor(4, 2);
    platform::console::take_attribute_from_screen(session.machine.console());
    // Bit 7, the blink bit, is cleared: 0x9e becomes 0x1e.
    EXPECT_EQ(attribute(), 0x1e);
}

TEST_F(TextConsole, CursorTypes) {
    _setcursortype(_NOCURSOR);
    EXPECT_FALSE(text.cursor_shape().visible);
    _setcursortype(_NORMALCURSOR);
    EXPECT_EQ(text.cursor_shape(), TextMemory::kNormalCursor);
}

TEST_F(TextConsole, TheDeviceSavesAndRestoresTheCursorAndWritesLightGreyOnBlack) {
    textcolor(0);
    textbackground(2);  // the console's colours do not apply
    AnsiConsoleDevice device(text);
    text.set_cursor(5, 5);
    device.write("\033[s");
    text.set_cursor(2, 1);
    device.write("Title");
    EXPECT_EQ(row(text, 1, 2, 5), "Title");
    EXPECT_EQ(text.cell(2, 1).attribute, 0x07);
    device.write("\033[u");
    EXPECT_EQ(text.cursor_column(), 5);
    EXPECT_EQ(text.cursor_row(), 5);
}

TEST(AnsiConsoleDevice, SwallowsOtherSequencesEvenWhenSplitAcrossWrites) {
    TextMemory text;
    AnsiConsoleDevice device(text);
    device.write("a\033[1;3");
    device.write("1mb\033[2Jc\033[");
    // The K ends the sequence opened by the previous write, and ESC x is a two-character sequence,
    // so only d and e are printed.
    device.write("Kd\033xe");
    EXPECT_EQ(row(text, 0, 0, 6), "abcde ");
    // A parameterised 's' is not save-cursor.
    text.set_cursor(1, 1);
    device.write("\033[s");
    text.set_cursor(9, 9);
    // Had 5s saved the cursor at 9, 9, the u would restore column 9 instead of 1.
    device.write("\033[5s\033[u");
    EXPECT_EQ(text.cursor_column(), 1);
}

TEST(AnsiConsoleDevice, NewlineReturnsTheCarriageAndScrollsAtTheBottom) {
    TextMemory text;
    AnsiConsoleDevice device(text);
    text.set_cursor(10, 24);
    // The newline on row 24 scrolls "last" up to row 23, and "next" starts at column 0 rather than
    // 14.
    device.write("last\nnext");
    EXPECT_EQ(row(text, 23, 10, 4), "last");
    EXPECT_EQ(row(text, 24, 0, 4), "next");
}

}  // namespace
