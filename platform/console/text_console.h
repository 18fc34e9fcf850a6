// The direct text console's state: the text memory it writes into and the
// current text attribute. The console itself is the free functions of
// <conio.h>, defined in conio.cpp over the console of the running machine.
#pragma once

#include <cstdint>
#include <string_view>

#include "vga/text_memory.h"

namespace platform::console {

struct TextConsole {
    vga::TextMemory& text;
    uint8_t attribute = 0x07;  // foreground bits 0-3, background 4-6, blink 7
};

// Characters into the cells at the cursor in `attribute`; CR and LF move the
// cursor, BEL is silent, BS steps back, the screen scrolls at the bottom.
// cprintf and the console device on standard output both write this way.
void write_text(vga::TextMemory& text, uint8_t attribute, std::string_view characters);

// The run time's start: the attribute of the cell under the cursor, blink
// cleared.
void take_attribute_from_screen(TextConsole& console);

// The console of the running machine, which the run time provides.
TextConsole& running_console();

}  // namespace platform::console
