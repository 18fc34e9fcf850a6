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
int16_t getch() {
    return active_machine().read_key_code();
}
int16_t kbhit() {
    return active_machine().key_waiting() ? 1 : 0;
}

int16_t cprintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0) {
        va_end(args);
        return -1;
    }
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    text.pop_back();
    active_machine().console().write(text);
    return static_cast<int16_t>(length);
}
