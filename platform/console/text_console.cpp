#include "console/text_console.h"

#include <conio.h>

namespace platform::console {

using vga::TextMemory;

TextConsole::TextConsole(vga::TextMemory& text) : text_(text) {}

void TextConsole::take_attribute_from_screen() {
    attribute_ = text_.cell(text_.cursor_column(), text_.cursor_row()).attribute & 0x7f;
}

void TextConsole::clrscr() {
    text_.fill(vga::Cell{' ', attribute_});
    text_.set_cursor(0, 0);
}

void TextConsole::gotoxy(int column, int row) {
    if (column < 1 || column > TextMemory::kColumns || row < 1 || row > TextMemory::kRows) return;
    text_.set_cursor(column - 1, row - 1);
}

void TextConsole::textcolor(int colour) {
    attribute_ = static_cast<uint8_t>((attribute_ & 0x70) | (colour & 0x8f));
}

void TextConsole::textbackground(int colour) {
    attribute_ = static_cast<uint8_t>((attribute_ & 0x8f) | ((colour & 0x07) << 4));
}

void TextConsole::write(std::string_view characters) {
    int column = text_.cursor_column();
    int row = text_.cursor_row();
    for (const char ch : characters) {
        switch (ch) {
            case '\r':
                column = 0;
                continue;
            case '\n':
                ++row;
                break;
            case '\a':
                continue;
            case '\b':
                if (column > 0) --column;
                continue;
            default:
                text_.put(column, row, vga::Cell{static_cast<uint8_t>(ch), attribute_});
                if (++column == TextMemory::kColumns) {
                    column = 0;
                    ++row;
                }
                break;
        }
        if (row == TextMemory::kRows) {
            text_.scroll_up(attribute_);
            row = TextMemory::kRows - 1;
        }
    }
    text_.set_cursor(column, row);
}

void TextConsole::set_cursor_type(int type) {
    vga::CursorShape shape = TextMemory::kNormalCursor;
    if (type == _NOCURSOR) shape.visible = false;
    if (type == _SOLIDCURSOR) shape.start_line = 0;
    text_.set_cursor_shape(shape);
}

}  // namespace platform::console
