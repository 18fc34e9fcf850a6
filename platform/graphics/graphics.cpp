#include "graphics/graphics.h"

#include <graphics.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "graphics/line_raster.h"
#include "graphics/linked_images.h"
#include "runtime/program_end.h"

namespace platform::graphics {

namespace {

// Error codes beyond the ones the program's header names.
constexpr int16_t kError = -11;        // an argument out of range
constexpr int16_t kFontNotFound = -8;  // a font that was never registered

// Stroked text at a fixed size n is drawn at n/4 of the font's own size.
constexpr int16_t kNaturalCharSize = 4;
constexpr int16_t kLargestCharSize = 10;

uint8_t colour_index(int16_t colour) {
    return static_cast<uint8_t>(colour & 0x0f);
}

}  // namespace

Graphics::Graphics(vga::Adapter& adapter) : adapter_(adapter) {}

int16_t Graphics::register_driver(const bgi_driver_image& driver) {
    if (driver_ == nullptr) driver_ = &driver;
    return driver_->driver;
}

int16_t Graphics::register_font(const bgi_font_image& font) {
    if (font.font < 0 || font.font >= kFontSlots) return grInvalidFont;
    if (fonts_[font.font] == nullptr) fonts_[font.font] = &font;
    return font.font;
}

void Graphics::fail_initgraph(int16_t* driver, int16_t code) {
    result_ = code;
    if (driver != nullptr) *driver = code;
}

void Graphics::initgraph(int16_t* driver, int16_t* mode, const char*) {
    ++counters_.initgraphs;
    initialised_ = false;
    if (driver == nullptr || mode == nullptr) {
        fail_initgraph(driver, grInvalidDriver);
        return;
    }
    // Only a registered driver serves: with nothing registered the driver
    // file would have to be loaded, and the library never reads one.
    if (driver_ == nullptr) {
        fail_initgraph(driver, grFileNotFound);
        return;
    }
    if (*driver == DETECT) {
        *driver = driver_->driver;
        if (!driver_->modes.empty()) *mode = driver_->modes.back().number;
    } else if (*driver != driver_->driver) {
        fail_initgraph(driver, grInvalidDriver);
        return;
    }
    const auto found = std::find_if(driver_->modes.begin(), driver_->modes.end(),
                                    [m = *mode](const DriverMode& d) { return d.number == m; });
    if (found == driver_->modes.end()) {
        fail_initgraph(driver, grInvalidMode);
        return;
    }
    // The mode set clears every page and resets the palette and the shown
    // page; the library's own state starts afresh.
    adapter_.set_mode(found->adapter_mode);
    state_ = State{};
    initialised_ = true;
    result_ = grOk;
}

void Graphics::require_graphics() {
    if (initialised_) return;
    std::fputs("\r\nBGI Error: Graphics not initialized (use 'initgraph')\r\n\r\n", stdout);
    throw runtime::ProgramEnd{runtime::EndReason::Exited, 255, ""};
}

void Graphics::restorecrtmode() {
    require_graphics();
    adapter_.set_mode(vga::Mode::Text80x25);
}

int16_t Graphics::graphresult() {
    const int16_t result = result_;
    result_ = grOk;
    return result;
}

Canvas Graphics::active_canvas() {
    vga::PixelMemory& pixels = adapter_.pixels;
    return Canvas{pixels.page_for_writing(state_.active_page), pixels.width(), pixels.height()};
}

void Graphics::cleardevice() {
    require_graphics();
    ++counters_.clears;
    adapter_.pixels.fill(state_.active_page, 0);
}

void Graphics::setbkcolor(int16_t colour) {
    require_graphics();
    if (colour < 0 || colour > 15) return;
    adapter_.palette.set(0, vga::Palette::kDefault[colour]);
}

void Graphics::setcolor(int16_t colour) {
    require_graphics();
    state_.colour = colour_index(colour);
}

void Graphics::line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    require_graphics();
    ++counters_.lines;
    draw_line(active_canvas(), x1, y1, x2, y2, state_.colour);
}

void Graphics::putpixel(int16_t x, int16_t y, int16_t colour) {
    require_graphics();
    ++counters_.pixels;
    adapter_.pixels.set(state_.active_page, x, y, colour_index(colour));
}

void Graphics::setfillstyle(int16_t pattern, int16_t colour) {
    require_graphics();
    // Only the plain styles are built: empty (the background colour) and
    // solid.
    if (pattern != EMPTY_FILL && pattern != SOLID_FILL) {
        result_ = kError;
        return;
    }
    state_.fill_pattern = pattern;
    state_.fill_colour = colour_index(colour);
}

void Graphics::fillpoly(int16_t points, const int16_t* xy) {
    require_graphics();
    ++counters_.fills;
    if (points <= 0 || xy == nullptr) return;
    polygon_.clear();
    for (int i = 0; i < points; ++i)
        polygon_.push_back({xy[2 * i], xy[2 * i + 1]});

    const Canvas canvas = active_canvas();
    filler_.fill(canvas, polygon_, state_.fill_pattern == SOLID_FILL ? state_.fill_colour : 0);
    // The outline goes over the fill and closes the polygon.
    for (size_t i = 0; i < polygon_.size(); ++i) {
        const Point a = polygon_[i];
        const Point b = polygon_[(i + 1) % polygon_.size()];
        draw_line(canvas, a.x, a.y, b.x, b.y, state_.colour);
    }
}

void Graphics::setactivepage(int16_t page) {
    require_graphics();
    if (page >= 0 && page < adapter_.pixels.pages()) state_.active_page = page;
}

void Graphics::setvisualpage(int16_t page) {
    require_graphics();
    adapter_.set_visible_page(page);
}

void Graphics::settextstyle(int16_t font, int16_t direction, int16_t size) {
    require_graphics();
    if ((direction != HORIZ_DIR && direction != VERT_DIR) || size < 0) {
        result_ = kError;
        return;
    }
    // The selection holds even when the font cannot be drawn: text in it is
    // then left out, and graphresult says why.
    state_.font = font;
    state_.direction = direction;
    state_.char_size = std::min(size, kLargestCharSize);
    if (font < 0 || font >= kFontSlots) {
        result_ = grInvalidFont;
    } else if (font != DEFAULT_FONT && fonts_[font] == nullptr) {
        result_ = kFontNotFound;
    } else if (direction != HORIZ_DIR) {
        result_ = kError;  // only horizontal text is drawn
    }
}

void Graphics::setusercharsize(int16_t multx, int16_t divx, int16_t multy, int16_t divy) {
    require_graphics();
    if (multx < 0 || multy < 0 || divx <= 0 || divy <= 0) {
        result_ = kError;
        return;
    }
    state_.user_scale = TextScale{multx, divx, multy, divy};
}

const StrokeFont* Graphics::text_font() const {
    if (state_.font <= DEFAULT_FONT || state_.font >= kFontSlots) return nullptr;
    const bgi_font_image* image = fonts_[state_.font];
    return image != nullptr ? image->strokes : nullptr;
}

void Graphics::outtextxy(int16_t x, int16_t y, const char* text) {
    require_graphics();
    ++counters_.texts;
    // The 8x8 bitmap font is not built: only stroked fonts are drawn.
    const StrokeFont* font = text_font();
    if (font == nullptr || text == nullptr || state_.direction != HORIZ_DIR) return;
    const int16_t size = state_.char_size;
    const TextScale scale = size == USER_CHAR_SIZE
                                ? state_.user_scale
                                : TextScale{size, kNaturalCharSize, size, kNaturalCharSize};
    draw_stroked_text(active_canvas(), *font, scale, x, y, std::string_view(text), state_.colour);
}

}  // namespace platform::graphics
