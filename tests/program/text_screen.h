// The 80x25 text screen as a test expects it: cells built from the menu's
// and help page's documented layout, compared cell by cell with the
// adapter's text memory.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/menu_page.h"
#include "vga/adapter.h"

namespace testpat::testing {

inline constexpr uint8_t kLightGrey = 0x07;     // the console device's own text
inline constexpr uint8_t kBlackOnBlack = 0x00;  // every clear after the first
inline constexpr uint8_t kEntry = 0x02;         // green on black
inline constexpr uint8_t kHighlight = 0x20;     // black on green

class TextScreen {
  public:
    explicit TextScreen(uint8_t blank_attribute);
    static TextScreen of(const platform::vga::Adapter& adapter);

    // Columns and rows from 1.
    void put(int column, int row, std::string_view text, uint8_t attribute);
    platform::vga::Cell at(int column, int row) const;

  private:
    std::array<platform::vga::Cell, 80 * 25> cells_{};
};

// Empty when the screens are equal, else the first differing cell.
std::string first_difference(const TextScreen& expected, const TextScreen& actual);

// The menu with entry `selected` highlighted, on blanks of `blank`; the
// header and instruction lines only when standard output is the console.
TextScreen menu_screen(int selected, uint8_t blank, bool console_output = true);

}  // namespace testpat::testing
