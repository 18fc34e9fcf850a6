/*
 * Stores the 80x25 screen row by row in one array. Cell access passes a shared bounds test, while
 * cursor positions are clamped. Each accepted change raises one generation count, even when the
 * value written equals the old one.
 */
#include "vga/text_memory.h"

#include <algorithm>

namespace platform::vga {

namespace {
bool on_screen(int column, int row) {
    return column >= 0 && column < TextMemory::kColumns && row >= 0 && row < TextMemory::kRows;
}
}  // namespace

Cell TextMemory::cell(int column, int row) const {
    if (!on_screen(column, row)) return Cell{};
    return cells_[row * kColumns + column];
}

void TextMemory::put(int column, int row, Cell cell) {
    if (!on_screen(column, row)) return;
    cells_[row * kColumns + column] = cell;
    ++generation_;
}

void TextMemory::fill(Cell cell) {
    cells_.fill(cell);
    ++generation_;
}

void TextMemory::scroll_up(uint8_t attribute) {
    // The ranges overlap; std::copy allows this because the destination begins before the source.
    std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - kColumns, cells_.end(), Cell{' ', attribute});
    ++generation_;
}

void TextMemory::set_cursor(int column, int row) {
    cursor_column_ = std::clamp(column, 0, kColumns - 1);
    cursor_row_ = std::clamp(row, 0, kRows - 1);
    ++generation_;
}

void TextMemory::set_cursor_shape(CursorShape shape) {
    cursor_shape_ = shape;
    ++generation_;
}

}  // namespace platform::vga
