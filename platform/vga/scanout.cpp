#include "vga/scanout.h"

#include <array>
#include <bit>
#include <cstring>

#include "vga/font8x16.h"

namespace platform::vga {

namespace {

constexpr int kCellHeight = 16;

std::array<Rgb, 16> resolve(const Palette& palette, PixelFormat format) {
    static_assert(std::endian::native == std::endian::little,
                  "a canvas pixel's red byte is the low byte");
    std::array<Rgb, 16> rgb{};
    for (int i = 0; i < 16; ++i) {
        const Rgb c = palette.rgb(i);
        rgb[i] = format == PixelFormat::Xrgb
                     ? c
                     : 0xff000000u | (c & 0xff) << 16 | (c & 0xff00) | (c >> 16 & 0xff);
    }
    return rgb;
}

// Box-drawing characters C0-DF carry their eighth column into the ninth, so
// lines join across cells; every other glyph has a background ninth column.
bool extends_ninth_column(uint8_t character) {
    return character >= 0xc0 && character <= 0xdf;
}

void scan_out_text(const Adapter& adapter, BlinkState blink, Rgb* out, int pitch, int cell_width,
                   PixelFormat format) {
    const auto rgb = resolve(adapter.palette, format);
    const TextMemory& text = adapter.text;
    const CursorShape cursor = text.cursor_shape();
    const bool cursor_drawn = cursor.visible && blink.cursor_on;

    // What a row of cells needs on each of its sixteen lines, looked up once.
    struct CellLook {
        Rgb colours[2];  // background, foreground
        const uint8_t* glyph;
        bool hidden;  // blinking, in the off phase
        bool ninth;   // the eighth column repeats in the ninth
    };
    std::array<CellLook, TextMemory::kColumns> looks;
    for (int row = 0; row < TextMemory::kRows; ++row) {
        for (int column = 0; column < TextMemory::kColumns; ++column) {
            const Cell cell = text.cell(column, row);
            looks[column] =
                CellLook{{rgb[(cell.attribute >> 4) & 0x07], rgb[cell.attribute & 0x0f]},
                         &kFont8x16[cell.character * kCellHeight],
                         (cell.attribute & 0x80) && !blink.characters_on,
                         extends_ninth_column(cell.character)};
        }
        const bool cursor_row = cursor_drawn && row == text.cursor_row();
        for (int line = 0; line < kCellHeight; ++line) {
            Rgb* dst = out + static_cast<size_t>(row * kCellHeight + line) * pitch;
            const bool cursor_line =
                cursor_row && line >= cursor.start_line && line <= cursor.end_line;
            for (int column = 0; column < TextMemory::kColumns; ++column) {
                const CellLook& look = looks[column];
                unsigned bits = look.hidden ? 0 : look.glyph[line];
                bits = bits << 1 | (look.ninth ? bits & 1 : 0);
                // The cursor is a bar across the whole cell, ninth column too.
                if (cursor_line && column == text.cursor_column()) bits = 0x1ff;
                for (int x = 0; x < cell_width; ++x)
                    dst[x] = look.colours[(bits >> (8 - x)) & 1];
                dst += cell_width;
            }
        }
    }
}

// Two pixels at a time: one look-up in a table of all 256 colour pairs, one
// 64-bit store. Rows of the graphics modes have an even number of pixels.
void scan_out_pixels(const Adapter& adapter, Rgb* out, int pitch, PixelFormat format) {
    const auto rgb = resolve(adapter.palette, format);
    std::array<uint64_t, 256> pairs;
    for (int second = 0; second < 16; ++second)
        for (int first = 0; first < 16; ++first)
            pairs[second << 4 | first] = uint64_t{rgb[second]} << 32 | rgb[first];
    const PixelMemory& memory = adapter.pixels;
    const auto page = memory.page_view(adapter.visible_page());
    const int width = memory.width();
    for (int y = 0; y < memory.height(); ++y) {
        const uint8_t* src = page.data() + static_cast<size_t>(y) * width;
        Rgb* dst = out + static_cast<size_t>(y) * pitch;
        for (int x = 0; x + 1 < width; x += 2) {
            const uint64_t two = pairs[(src[x + 1] & 0x0f) << 4 | (src[x] & 0x0f)];
            static_assert(std::endian::native == std::endian::little,
                          "the pair table puts the first pixel in the low half");
            std::memcpy(dst + x, &two, sizeof two);
        }
    }
}

}  // namespace

void scan_out(const Adapter& adapter, BlinkState blink, Rgb* out, int pitch, TextCellWidth cells,
              PixelFormat format) {
    if (is_graphics(adapter.mode())) {
        scan_out_pixels(adapter, out, pitch, format);
    } else {
        scan_out_text(adapter, blink, out, pitch, static_cast<int>(cells), format);
    }
}

void scan_out(const Adapter& adapter, BlinkState blink, Frame& frame) {
    const ModeTiming t = timing(adapter.mode());
    frame.resize(t.width, t.height);
    scan_out(adapter, blink, frame.pixels.data(), t.width);
}

}  // namespace platform::vga
