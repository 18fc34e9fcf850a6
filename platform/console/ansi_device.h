// Standard output as the DOS console device: text goes onto the text screen
// at the shared cursor in the device's own light grey on black, and a small
// ANSI driver takes ESC [ s and ESC [ u as save and restore cursor position.
// Every other escape sequence is swallowed whole; a line feed also returns
// the carriage, as the console does with a C program's newlines.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/text_console.h"
#include "vga/text_memory.h"

namespace platform::console {

class AnsiConsoleDevice {
  public:
    explicit AnsiConsoleDevice(vga::TextMemory& text);
    void write(std::string_view bytes);

  private:
    enum class State : uint8_t { Text, Escape, ControlSequence };
    // Longer control sequences are malformed; the driver gives up on them.
    static constexpr int kMaxSequence = 32;

    void finish_sequence(char final_byte);

    // The device's own colours: light grey on black.
    static constexpr uint8_t kAttribute = 0x07;

    vga::TextMemory& text_;
    State state_ = State::Text;
    int sequence_length_ = 0;
    bool sequence_has_parameters_ = false;
    int saved_column_ = 0;
    int saved_row_ = 0;
};

}  // namespace platform::console
