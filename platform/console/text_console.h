// The direct text console: the current text attribute and the operations of
// conio over the adapter's text memory. Columns and rows count from 1 here,
// as the program sees them.
#pragma once

#include <cstdint>
#include <string_view>

#include "vga/text_memory.h"

namespace platform::console {

class TextConsole {
  public:
    explicit TextConsole(vga::TextMemory& text);

    // The run time's start: the attribute of the cell under the cursor, blink
    // cleared.
    void take_attribute_from_screen();

    uint8_t attribute() const { return attribute_; }
    void clrscr();
    void gotoxy(int column, int row);
    void textcolor(int colour);
    void textbackground(int colour);
    // Characters into the cells at the cursor; CR and LF move the cursor,
    // BEL is silent, the screen scrolls at the bottom.
    void write(std::string_view text);
    void set_cursor_type(int type);

  private:
    vga::TextMemory& text_;
    uint8_t attribute_ = 0x07;
};

}  // namespace platform::console
