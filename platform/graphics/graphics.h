// The graphics library's state and operations for one machine, behind the
// free functions of <graphics.h>.
//
// A spell of graphics is initgraph ... restorecrtmode. Registrations last the
// whole run; everything else starts from the defaults at every initgraph.
#pragma once

#include <graphics.h>

#include <array>
#include <cstdint>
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

class Graphics {
  public:
    explicit Graphics(vga::Adapter& adapter);

    int16_t register_driver(const bgi_driver_image& driver);
    int16_t register_font(const bgi_font_image& font);
    void initgraph(int16_t* driver, int16_t* mode, const char* path);
    void restorecrtmode();
    int16_t graphresult();

    void cleardevice();
    void setbkcolor(int16_t colour);
    void setcolor(int16_t colour);
    void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
    void putpixel(int16_t x, int16_t y, int16_t colour);
    void setfillstyle(int16_t pattern, int16_t colour);
    void fillpoly(int16_t points, const int16_t* xy);
    void setactivepage(int16_t page);
    void setvisualpage(int16_t page);
    void settextstyle(int16_t font, int16_t direction, int16_t size);
    void setusercharsize(int16_t multx, int16_t divx, int16_t multy, int16_t divy);
    void outtextxy(int16_t x, int16_t y, const char* text);

    bool initialised() const { return initialised_; }
    int active_page() const { return state_.active_page; }
    int16_t colour() const { return state_.colour; }
    const CallCounters& counters() const { return counters_; }

  private:
    // Everything initgraph puts back to its default.
    struct State {
        int active_page = 0;
        uint8_t colour = 15;
        int16_t fill_pattern = SOLID_FILL;
        uint8_t fill_colour = 15;
        int16_t font = DEFAULT_FONT;
        int16_t direction = HORIZ_DIR;
        int16_t char_size = 1;
        TextScale user_scale;  // in force with USER_CHAR_SIZE
    };

    static constexpr int kFontSlots = SMALL_FONT + 1;

    // The failure path: every drawing call outside a spell ends the run.
    void require_graphics();
    void fail_initgraph(int16_t* driver, int16_t code);
    Canvas active_canvas();
    const StrokeFont* text_font() const;

    vga::Adapter& adapter_;
    const bgi_driver_image* driver_ = nullptr;
    std::array<const bgi_font_image*, kFontSlots> fonts_{};
    bool initialised_ = false;
    int16_t result_ = 0;
    State state_;
    PolygonFiller filler_;
    std::vector<Point> polygon_;  // fillpoly's points, kept to avoid allocating
    CallCounters counters_;
};

}  // namespace platform::graphics
