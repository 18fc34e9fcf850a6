#include <conio.h>
#include <gtest/gtest.h>

#include <string>

#include "console/ansi_device.h"
#include "console/text_console.h"
#include "vga/text_memory.h"

namespace {

using platform::console::AnsiConsoleDevice;
using platform::console::TextConsole;
using platform::vga::Cell;
using platform::vga::TextMemory;

std::string row(const TextMemory& text, int row, int from, int length) {
    std::string s;
    for (int c = from; c < from + length; ++c)
        s += static_cast<char>(text.cell(c, row).character);
    return s;
}

TEST(TextConsole, WritesAtTheCursorInTheCurrentAttribute) {
    TextMemory text;
    TextConsole console(text);
    console.textcolor(2);
    console.textbackground(0);
    console.gotoxy(3, 6);
    console.write("EXIT");
    EXPECT_EQ(row(text, 5, 2, 4), "EXIT");
    for (int c = 2; c < 6; ++c)
        EXPECT_EQ(text.cell(c, 5).attribute, 0x02);
    EXPECT_EQ(text.cell(6, 5), Cell{});  // nothing beyond the text
    EXPECT_EQ(text.cursor_column(), 6);
    EXPECT_EQ(text.cursor_row(), 5);
}

TEST(TextConsole, AttributeBitsOfTextcolorAndTextbackground) {
    TextMemory text;
    TextConsole console(text);
    struct Case {
        int foreground, background;
        uint8_t attribute;
    };
    for (const Case c : {Case{0, 2, 0x20}, Case{15, 7, 0x7f}, Case{14 | BLINK, 1, 0x9e},
                         Case{0x1f, 0x0a, 0x2f}, Case{7, 0, 0x07}}) {
        console.textcolor(c.foreground);
        console.textbackground(c.background);
        EXPECT_EQ(console.attribute(), c.attribute) << c.foreground << " on " << c.background;
    }
}

TEST(TextConsole, GotoxyIgnoresPositionsOffTheScreen) {
    TextMemory text;
    TextConsole console(text);
    console.gotoxy(78, 24);
    for (auto [x, y] : {std::pair{0, 5}, {81, 5}, {5, 0}, {5, 26}, {-3, -3}}) {
        console.gotoxy(x, y);
        EXPECT_EQ(text.cursor_column(), 77);
        EXPECT_EQ(text.cursor_row(), 23);
    }
    console.gotoxy(80, 25);
    EXPECT_EQ(text.cursor_column(), 79);
    EXPECT_EQ(text.cursor_row(), 24);
}

TEST(TextConsole, ClrscrBlanksInTheCurrentAttributeAndHomesTheCursor) {
    TextMemory text;
    TextConsole console(text);
    console.gotoxy(10, 10);
    console.write("x");
    console.textcolor(0);
    console.textbackground(0);
    console.clrscr();
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c)
            ASSERT_EQ(text.cell(c, r), (Cell{' ', 0x00}));
    EXPECT_EQ(text.cursor_column(), 0);
    EXPECT_EQ(text.cursor_row(), 0);
}

TEST(TextConsole, TakesTheStartAttributeFromTheCellUnderTheCursorWithoutBlink) {
    TextMemory text;
    text.put(4, 2, Cell{'a', 0x9e});
    text.set_cursor(4, 2);
    TextConsole console(text);
    console.take_attribute_from_screen();
    EXPECT_EQ(console.attribute(), 0x1e);
}

TEST(TextConsole, CursorTypes) {
    TextMemory text;
    TextConsole console(text);
    console.set_cursor_type(_NOCURSOR);
    EXPECT_FALSE(text.cursor_shape().visible);
    console.set_cursor_type(_NORMALCURSOR);
    EXPECT_EQ(text.cursor_shape(), TextMemory::kNormalCursor);
}

TEST(AnsiConsoleDevice, SavesAndRestoresTheCursorAndWritesLightGreyOnBlack) {
    TextMemory text;
    TextConsole console(text);
    console.textcolor(0);
    console.textbackground(2);  // the console's colours do not apply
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
    device.write("Kd\033xe");
    EXPECT_EQ(row(text, 0, 0, 6), "abcde ");
    // A parameterised 's' is not save-cursor.
    text.set_cursor(1, 1);
    device.write("\033[s");
    text.set_cursor(9, 9);
    device.write("\033[5s\033[u");
    EXPECT_EQ(text.cursor_column(), 1);
}

TEST(AnsiConsoleDevice, NewlineReturnsTheCarriageAndScrollsAtTheBottom) {
    TextMemory text;
    AnsiConsoleDevice device(text);
    text.set_cursor(10, 24);
    device.write("last\nnext");
    EXPECT_EQ(row(text, 23, 10, 4), "last");
    EXPECT_EQ(row(text, 24, 0, 4), "next");
}

}  // namespace
