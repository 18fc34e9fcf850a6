// <conio.h>'s screen side over the console of the running machine; getch
// and kbhit wait on the machine's host and live with it (runtime/).
#include <conio.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "console/text_console.h"

using platform::console::running_console;
using platform::console::TextConsole;
using platform::console::write_text;
using platform::vga::TextMemory;

// The blanks take the current attribute, so a background set beforehand colours the whole screen.
void clrscr() {
    TextConsole& console = running_console();
    console.text.fill(platform::vga::Cell{' ', console.attribute});
    console.text.set_cursor(0, 0);
}

// Coordinates count from 1 here and from 0 in the text memory: (1, 1) becomes (0, 0). A position
// off the screen leaves the cursor where it was.
void gotoxy(int16_t x, int16_t y) {
    if (x < 1 || x > TextMemory::kColumns || y < 1 || y > TextMemory::kRows) return;
    running_console().text.set_cursor(x - 1, y - 1);
}

// Keeps the background bits and replaces the four colour bits and the blink bit: attribute 0x17
// with colour 14 becomes 0x1e.
void textcolor(int16_t newcolor) {
    uint8_t& attribute = running_console().attribute;
    attribute = static_cast<uint8_t>((attribute & 0x70) | (newcolor & 0x8f));
}

// Only the low three bits count, moved to bits 4 to 6; blink and text colour stay. Attribute 0x1e
// with colour 4 becomes 0x4e.
void textbackground(int16_t newcolor) {
    uint8_t& attribute = running_console().attribute;
    attribute = static_cast<uint8_t>((attribute & 0x8f) | ((newcolor & 0x07) << 4));
}

// Starts from the normal shape each time, so a hidden cursor comes back with any value other than
// _NOCURSOR.
void _setcursortype(int16_t cur_t) {
    platform::vga::CursorShape shape = TextMemory::kNormalCursor;
    if (cur_t == _NOCURSOR) shape.visible = false;
    if (cur_t == _SOLIDCURSOR) shape.start_line = 0;
    running_console().text.set_cursor_shape(shape);
}

// Menu lines are short: formatted on the stack, on the heap only when long.
int16_t cprintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Copied before the first pass uses args up; each way out below must end it.
    va_list again;
    va_copy(again, args);
    char line[256];
    const int length = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return -1;
    }
    TextConsole& console = running_console();
    // A length of 256 or more means that line holds only the beginning of the text.
    if (static_cast<size_t>(length) < sizeof line) {
        va_end(again);
        write_text(console.text, console.attribute, {line, static_cast<size_t>(length)});
        return static_cast<int16_t>(length);
    }
    // Has room for the NUL that vsnprintf adds and pop_back removes.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    text.pop_back();
    write_text(console.text, console.attribute, text);
    return static_cast<int16_t>(length);
}
