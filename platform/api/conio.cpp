// <conio.h> over the active machine.
#include <conio.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "runtime/machine.h"

using platform::runtime::active_machine;

void clrscr() {
    active_machine().console().clrscr();
}
void gotoxy(int16_t x, int16_t y) {
    active_machine().console().gotoxy(x, y);
}
void textcolor(int16_t newcolor) {
    active_machine().console().textcolor(newcolor);
}
void textbackground(int16_t newcolor) {
    active_machine().console().textbackground(newcolor);
}
void _setcursortype(int16_t cur_t) {
    active_machine().console().set_cursor_type(cur_t);
}
// Passes the code on as it comes, with nothing buffered at this level.
int16_t getch() {
    return active_machine().read_key_code();
}
int16_t kbhit() {
    return active_machine().key_waiting() ? 1 : 0;
}

// Menu lines are short: formatted on the stack, on the heap only when long.
int16_t cprintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The first vsnprintf uses up args, so a second pass over the same arguments needs a copy
    // taken beforehand.
    va_list again;
    va_copy(again, args);
    char line[256];
    const int length = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return -1;
    }
    // length leaves out the closing NUL: 255 characters still fit in line, while 256 were cut
    // short and are formatted again below.
    if (static_cast<size_t>(length) < sizeof line) {
        va_end(again);
        active_machine().console().write({line, static_cast<size_t>(length)});
        return static_cast<int16_t>(length);
    }
    // One more than the text, because vsnprintf also writes a NUL; pop_back then takes it off so
    // that it is not written to the console.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    text.pop_back();
    active_machine().console().write(text);
    return static_cast<int16_t>(length);
}
