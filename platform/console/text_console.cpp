/*
 * Prints characters into text memory using local copies of the cursor, stored back once after the
 * last one, and takes a console's starting attribute from the cell under the cursor.
 */
#include "console/text_console.h"

namespace platform::console {

using vga::TextMemory;

void write_text(TextMemory& text, uint8_t attribute, std::string_view characters) {
    int column = text.cursor_column();
    int row = text.cursor_row();
    for (const char ch : characters) {
        switch (ch) {
            case '\r':
                column = 0;
                continue;
            case '\n':
                ++row;
                // The column stays, so text after a lone LF continues below where it stopped.
                break;
            case '\a':
                continue;
            case '\b':
                if (column > 0) --column;
                continue;
            default:
                text.put(column, row, vga::Cell{static_cast<uint8_t>(ch), attribute});
                if (++column == TextMemory::kColumns) {
                    column = 0;
                    ++row;
                }
                break;
        }
        // One character adds at most one row, so a single scroll is enough; filling the last
        // column of the bottom row scrolls at once.
        if (row == TextMemory::kRows) {
            text.scroll_up(attribute);
            row = TextMemory::kRows - 1;
        }
    }
    text.set_cursor(column, row);
}

void take_attribute_from_screen(TextConsole& console) {
    const TextMemory& text = console.text;
    // An attribute of 0x9e becomes 0x1e, both colours kept.
    console.attribute = text.cell(text.cursor_column(), text.cursor_row()).attribute & 0x7f;
}

}  // namespace platform::console
