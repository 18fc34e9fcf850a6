// Fuzz target: any bytes the program writes to standard output, on the
// console device. Whatever arrives, the device writes only light grey on
// black, keeps the cursor on the screen, and after the input ends, a
// complete escape sequence and text still work as they should.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/ansi_device.h"
#include "vga/text_memory.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using platform::vga::TextMemory;
    TextMemory text;
    text.fill({' ', 0x07});
    platform::console::AnsiConsoleDevice device(text);
    // Split the input in two writes, as a buffered stream may.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = size ? data[0] % (size + 1) : 0;
    device.write(bytes.substr(0, split));
    device.write(bytes.substr(split));

    check(text.cursor_column() >= 0 && text.cursor_column() < TextMemory::kColumns);
    check(text.cursor_row() >= 0 && text.cursor_row() < TextMemory::kRows);
    for (int row = 0; row < TextMemory::kRows; ++row)
        for (int column = 0; column < TextMemory::kColumns; ++column)
            check(text.cell(column, row).attribute == 0x07);

    // Whatever state the input left the driver in, a final byte ends it;
    // then save, move and restore behave.
    device.write("m\033[0m");
    text.set_cursor(10, 7);
    device.write("\033[s");
    text.set_cursor(0, 0);
    device.write("\033[u*");
    check(text.cell(10, 7).character == '*');
    check(text.cursor_column() == 11 && text.cursor_row() == 7);
    return 0;
}
