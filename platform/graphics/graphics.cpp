// <graphics.h>: the library over the adapter of the running machine.
#include "graphics/graphics.h"

#include <graphics.h>

#include <algorithm>
#include <string_view>

#include "graphics/line_raster.h"
#include "graphics/linked_images.h"

using platform::graphics::Canvas;
using platform::graphics::DrawingState;
using platform::graphics::DriverMode;
using platform::graphics::Library;
using platform::graphics::Point;
using platform::graphics::StrokeFont;
using platform::graphics::TextScale;

namespace {

// Error codes beyond the ones the program's header names.
constexpr int16_t kError = -11;        // an argument out of range
constexpr int16_t kFontNotFound = -8;  // a font that was never registered

// Stroked text at a fixed size n is drawn at n/4 of the font's own size.
constexpr int16_t kNaturalCharSize = 4;
constexpr int16_t kLargestCharSize = 10;

constexpr std::string_view kNotInitialised =
    "\r\nBGI Error: Graphics not initialized (use 'initgraph')\r\n\r\n";

uint8_t colour_index(int16_t colour) {
    return static_cast<uint8_t>(colour & 0x0f);
}

// The library of the running machine, for a call that needs no spell.
Library& library() {
    return platform::graphics::running_library();
}

// The same for a drawing call: outside a spell the run ends.
Library& graphics() {
    Library& g = library();
    if (!g.initialised) platform::graphics::exit_program(255, kNotInitialised);
    return g;
}

void fail_initgraph(Library& g, int16_t* driver, int16_t code) {
    g.result = code;
    if (driver != nullptr) *driver = code;
}

Canvas active_canvas(Library& g) {
    platform::vga::PixelMemory& pixels = g.adapter.pixels;
    return Canvas{pixels.page_for_writing(g.state.active_page), pixels.width(), pixels.height()};
}

const StrokeFont* text_font(const Library& g) {
    if (g.state.font <= DEFAULT_FONT || g.state.font >= Library::kFontSlots) return nullptr;
    const bgi_font_image* image = g.fonts[g.state.font];
    return image != nullptr ? image->strokes : nullptr;
}

}  // namespace

int16_t registerbgidriver(const bgi_driver_image& driver) {
    Library& g = library();
    if (g.driver == nullptr) g.driver = &driver;
    return g.driver->driver;
}

int16_t registerbgifont(const bgi_font_image& font) {
    Library& g = library();
    if (font.font < 0 || font.font >= Library::kFontSlots) return grInvalidFont;
    if (g.fonts[font.font] == nullptr) g.fonts[font.font] = &font;
    return font.font;
}

void initgraph(int16_t* graphdriver, int16_t* graphmode, const char*) {
    Library& g = library();
    ++g.counters.initgraphs;
    g.initialised = false;
    if (graphdriver == nullptr || graphmode == nullptr) {
        fail_initgraph(g, graphdriver, grInvalidDriver);
        return;
    }
    // Only a registered driver serves: with nothing registered the driver
    // file would have to be loaded, and the library never reads one.
    if (g.driver == nullptr) {
        fail_initgraph(g, graphdriver, grFileNotFound);
        return;
    }
    if (*graphdriver == DETECT) {
        *graphdriver = g.driver->driver;
        if (!g.driver->modes.empty()) *graphmode = g.driver->modes.back().number;
    } else if (*graphdriver != g.driver->driver) {
        fail_initgraph(g, graphdriver, grInvalidDriver);
        return;
    }
    const auto found =
        std::find_if(g.driver->modes.begin(), g.driver->modes.end(),
                     [m = *graphmode](const DriverMode& d) { return d.number == m; });
    if (found == g.driver->modes.end()) {
        fail_initgraph(g, graphdriver, grInvalidMode);
        return;
    }
    // The mode set clears every page and resets the palette and the shown
    // page; the library's own state starts afresh.
    g.adapter.set_mode(found->adapter_mode);
    g.state = DrawingState{};
    g.initialised = true;
    g.result = grOk;
}

void restorecrtmode() {
    graphics().adapter.set_mode(platform::vga::Mode::Text80x25);
}

int16_t graphresult() {
    Library& g = library();
    const int16_t result = g.result;
    g.result = grOk;
    return result;
}

void cleardevice() {
    Library& g = graphics();
    ++g.counters.clears;
    g.adapter.pixels.fill(g.state.active_page, 0);
}

void setbkcolor(int16_t color) {
    Library& g = graphics();
    if (color < 0 || color > 15) return;
    g.adapter.palette.set(0, platform::vga::Palette::kDefault[color]);
}

void setcolor(int16_t color) {
    graphics().state.colour = colour_index(color);
}

void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    Library& g = graphics();
    ++g.counters.lines;
    platform::graphics::draw_line(active_canvas(g), x1, y1, x2, y2, g.state.colour);
}

void putpixel(int16_t x, int16_t y, int16_t color) {
    Library& g = graphics();
    ++g.counters.pixels;
    g.adapter.pixels.set(g.state.active_page, x, y, colour_index(color));
}

void setfillstyle(int16_t pattern, int16_t color) {
    Library& g = graphics();
    // Only the plain styles are built: empty (the background colour) and
    // solid.
    if (pattern != EMPTY_FILL && pattern != SOLID_FILL) {
        g.result = kError;
        return;
    }
    g.state.fill_pattern = pattern;
    g.state.fill_colour = colour_index(color);
}

void fillpoly(int16_t numpoints, const int16_t* polypoints) {
    Library& g = graphics();
    ++g.counters.fills;
    if (numpoints <= 0 || polypoints == nullptr) return;
    g.polygon.clear();
    for (int i = 0; i < numpoints; ++i)
        g.polygon.push_back({polypoints[2 * i], polypoints[2 * i + 1]});

    const Canvas canvas = active_canvas(g);
    g.filler.fill(canvas, g.polygon, g.state.fill_pattern == SOLID_FILL ? g.state.fill_colour : 0);
    // The outline goes over the fill and closes the polygon.
    for (size_t i = 0; i < g.polygon.size(); ++i) {
        const Point a = g.polygon[i];
        const Point b = g.polygon[(i + 1) % g.polygon.size()];
        platform::graphics::draw_line(canvas, a.x, a.y, b.x, b.y, g.state.colour);
    }
}

void setactivepage(int16_t page) {
    Library& g = graphics();
    if (page >= 0 && page < g.adapter.pixels.pages()) g.state.active_page = page;
}

void setvisualpage(int16_t page) {
    graphics().adapter.set_visible_page(page);
}

void settextstyle(int16_t font, int16_t direction, int16_t charsize) {
    Library& g = graphics();
    if ((direction != HORIZ_DIR && direction != VERT_DIR) || charsize < 0) {
        g.result = kError;
        return;
    }
    // The selection holds even when the font cannot be drawn: text in it is
    // then left out, and graphresult says why.
    g.state.font = font;
    g.state.direction = direction;
    g.state.char_size = std::min(charsize, kLargestCharSize);
    if (font < 0 || font >= Library::kFontSlots) {
        g.result = grInvalidFont;
    } else if (font != DEFAULT_FONT && g.fonts[font] == nullptr) {
        g.result = kFontNotFound;
    } else if (direction != HORIZ_DIR) {
        g.result = kError;  // only horizontal text is drawn
    }
}

void setusercharsize(int16_t multx, int16_t divx, int16_t multy, int16_t divy) {
    Library& g = graphics();
    if (multx < 0 || multy < 0 || divx <= 0 || divy <= 0) {
        g.result = kError;
        return;
    }
    g.state.user_scale = TextScale{multx, divx, multy, divy};
}

void outtextxy(int16_t x, int16_t y, const char* textstring) {
    Library& g = graphics();
    ++g.counters.texts;
    // The 8x8 bitmap font is not built: only stroked fonts are drawn.
    const StrokeFont* font = text_font(g);
    if (font == nullptr || textstring == nullptr || g.state.direction != HORIZ_DIR) return;
    const int16_t size = g.state.char_size;
    const TextScale scale = size == USER_CHAR_SIZE
                                ? g.state.user_scale
                                : TextScale{size, kNaturalCharSize, size, kNaturalCharSize};
    platform::graphics::draw_stroked_text(active_canvas(g), *font, scale, x, y,
                                          std::string_view(textstring), g.state.colour);
}
