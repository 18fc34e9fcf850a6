#include "vga/scanout.h"

#include <array>

#include "vga/font8x16.h"

namespace platform::vga {

namespace {

constexpr int kCellWidth = 9;
constexpr int kCellHeight = 16;

std::array<Rgb, 16> resolve(const Palette& palette) {
    std::array<Rgb, 16> rgb{};
    for (int i = 0; i < 16; ++i)
        rgb[i] = palette.rgb(i);
    return rgb;
}

// Box-drawing characters C0-DF carry their eighth column into the ninth, so
// lines join across cells; every other glyph has a background ninth column.
bool extends_ninth_column(uint8_t character) {
    return character >= 0xc0 && character <= 0xdf;
}

void scan_out_text(const Adapter& adapter, BlinkState blink, Rgb* out, int pitch) {
    const auto rgb = resolve(adapter.palette);
    const TextMemory& text = adapter.text;
    const CursorShape cursor = text.cursor_shape();
    const bool cursor_drawn = cursor.visible && blink.cursor_on;
    for (int row = 0; row < TextMemory::kRows; ++row) {
        for (int line = 0; line < kCellHeight; ++line) {
            Rgb* dst = out + static_cast<size_t>(row * kCellHeight + line) * pitch;
            for (int column = 0; column < TextMemory::kColumns; ++column) {
                const Cell cell = text.cell(column, row);
                const Rgb fg = rgb[cell.attribute & 0x0f];
                const Rgb bg = rgb[(cell.attribute >> 4) & 0x07];
                unsigned bits = kFont8x16[cell.character * kCellHeight + line];
                if ((cell.attribute & 0x80) && !blink.characters_on) bits = 0;
                bits = bits << 1 | (extends_ninth_column(cell.character) ? bits & 1 : 0);
                // The cursor is a bar across the whole cell, ninth column too.
                if (cursor_drawn && column == text.cursor_column() && row == text.cursor_row() &&
                    line >= cursor.start_line && line <= cursor.end_line)
                    bits = 0x1ff;
                for (int x = 0; x < kCellWidth; ++x)
                    dst[x] = (bits >> (8 - x)) & 1 ? fg : bg;
                dst += kCellWidth;
            }
        }
    }
}

void scan_out_pixels(const Adapter& adapter, Rgb* out, int pitch) {
    const auto rgb = resolve(adapter.palette);
    const PixelMemory& memory = adapter.pixels;
    const auto page = memory.page_view(adapter.visible_page());
    const int width = memory.width();
    for (int y = 0; y < memory.height(); ++y) {
        const uint8_t* src = page.data() + static_cast<size_t>(y) * width;
        Rgb* dst = out + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < width; ++x)
            dst[x] = rgb[src[x] & 0x0f];
    }
}

}  // namespace

void scan_out(const Adapter& adapter, BlinkState blink, Rgb* out, int pitch) {
    if (is_graphics(adapter.mode())) {
        scan_out_pixels(adapter, out, pitch);
    } else {
        scan_out_text(adapter, blink, out, pitch);
    }
}

void scan_out(const Adapter& adapter, BlinkState blink, Frame& frame) {
    const ModeTiming t = timing(adapter.mode());
    frame.width = t.width;
    frame.height = t.height;
    frame.pixels.resize(static_cast<size_t>(t.width) * t.height);
    scan_out(adapter, blink, frame.pixels.data(), t.width);
}

}  // namespace platform::vga
