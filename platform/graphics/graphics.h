// The graphics library's state for one machine. The library itself is the
// free functions of <graphics.h>, defined in graphics.cpp over the library
// of the machine that is running.
//
// A spell of graphics is initgraph ... restorecrtmode. Registrations last the
// whole run; everything else starts from the defaults at every initgraph.
#pragma once

#include <graphics.h>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "graphics/canvas.h"
#include "graphics/polygon_fill.h"
#include "graphics/stroke_text.h"
#include "vga/adapter.h"

namespace platform::graphics {

// Calls the library has seen since the machine started, for tests and
// benchmarks: a frame's work can be read off as a difference.
struct CallCounters {
    uint64_t lines = 0;
    uint64_t pixels = 0;  // putpixel calls
    uint64_t fills = 0;   // fillpoly calls
    uint64_t clears = 0;  // cleardevice calls
    uint64_t texts = 0;   // outtextxy calls
    uint64_t initgraphs = 0;
};

// Everything initgraph puts back to its default.
struct DrawingState {
    int active_page = 0;
    uint8_t colour = 15;
    int16_t fill_pattern = SOLID_FILL;
    uint8_t fill_colour = 15;
    int16_t font = DEFAULT_FONT;
    int16_t direction = HORIZ_DIR;
    int16_t char_size = 1;
    TextScale user_scale;  // in force with USER_CHAR_SIZE
};

struct Library {
    static constexpr int kFontSlots = SMALL_FONT + 1;

    explicit Library(vga::Adapter& on) : adapter(on) {}
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    vga::Adapter& adapter;
    const bgi_driver_image* driver = nullptr;
    std::array<const bgi_font_image*, kFontSlots> fonts{};
    bool initialised = false;  // inside a spell
    int16_t result = grOk;     // for graphresult
    DrawingState state;
    PolygonFiller filler;
    std::vector<Point> polygon;  // fillpoly's points, kept to avoid allocating
    CallCounters counters;
};

// What the library needs of the machine it runs on, which the run time
// provides: the machine's library, and the way out the library's failure
// path takes, as exit() was on DOS: `text` goes to standard output after
// everything written before it, and the run ends with `status`.
Library& running_library();
[[noreturn]] void exit_program(int status, std::string_view text);

}  // namespace platform::graphics
