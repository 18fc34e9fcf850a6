// Text memory of the 80x25 colour text mode: character and attribute cells,
// and the hardware cursor the CRT controller draws over them.
#pragma once

#include <array>
#include <cstdint>

namespace platform::vga {

struct Cell {
    uint8_t character = ' ';
    uint8_t attribute = 0x07;  // foreground bits 0-3, background 4-6, blink 7
    bool operator==(const Cell&) const = default;
};

// Cursor shape in scan lines of the 16-line character cell.
struct CursorShape {
    uint8_t start_line = 14;
    uint8_t end_line = 15;
    bool visible = true;
    bool operator==(const CursorShape&) const = default;
};

class TextMemory {
  public:
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;
    static constexpr CursorShape kNormalCursor{14, 15, true};

    // Cells are addressed from 0,0 at the top left; out-of-range positions
    // read as a blank and ignore writes.
    Cell cell(int column, int row) const;
    void put(int column, int row, Cell cell);
    void fill(Cell cell);
    // Moves every row up by one and blanks the bottom row in `attribute`.
    void scroll_up(uint8_t attribute);

    int cursor_column() const { return cursor_column_; }
    int cursor_row() const { return cursor_row_; }
    void set_cursor(int column, int row);
    CursorShape cursor_shape() const { return cursor_shape_; }
    void set_cursor_shape(CursorShape shape);

    // Grows on every change of cells or cursor: the host presents a new
    // picture only when this moved.
    uint64_t generation() const { return generation_; }

  private:
    std::array<Cell, kColumns * kRows> cells_{};
    int cursor_column_ = 0;
    int cursor_row_ = 0;
    CursorShape cursor_shape_ = kNormalCursor;
    uint64_t generation_ = 0;
};

}  // namespace platform::vga
