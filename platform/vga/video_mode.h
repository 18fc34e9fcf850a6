// The three display modes the adapter holds, and what each looks like on the
// wire: picture size, pages, refresh rate and the length of the vertical
// retrace pulse that status register 1 reports.
#pragma once

#include <chrono>
#include <cstdint>

namespace platform::vga {

enum class Mode : uint8_t {
    Text80x25,        // 9x16 character cells, 720x400 at 70 Hz
    Graphics640x350,  // 16 colours, two pages, 70 Hz
    Graphics640x480,  // 16 colours, one page, 60 Hz
};

struct ModeTiming {
    int width;   // scanned-out picture, pixels
    int height;  // scanned-out picture, lines
    int pages;   // pixel pages (0 in text mode)
    std::chrono::nanoseconds frame_period;
    std::chrono::nanoseconds retrace_length;
};

// Both VGA dot clocks give a 31.47 kHz line rate; the retrace pulse is two
// lines long in every mode.
inline constexpr std::chrono::nanoseconds kTwoScanLines{63'555};

constexpr ModeTiming timing(Mode mode) {
    using std::chrono::nanoseconds;
    switch (mode) {
        case Mode::Text80x25:
            return {720, 400, 0, nanoseconds{14'268'000}, kTwoScanLines};
        case Mode::Graphics640x350:
            return {640, 350, 2, nanoseconds{14'268'000}, kTwoScanLines};
        case Mode::Graphics640x480:
            break;
    }
    return {640, 480, 1, nanoseconds{16'683'000}, kTwoScanLines};
}

constexpr bool is_graphics(Mode mode) {
    return mode != Mode::Text80x25;
}

// Text mode's character cells: nine dots wide as the VGA sends them, or
// eight, as its 8-dot mode does, without the ninth column.
enum class TextCellWidth : uint8_t { Nine = 9, Eight = 8 };

}  // namespace platform::vga
