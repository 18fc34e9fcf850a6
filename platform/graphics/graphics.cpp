// Interim library core; the drawing operations arrive with the patterns.
#include "graphics/graphics.h"

#include <graphics.h>

#include <cstdio>

#include "runtime/program_end.h"

struct bgi_driver_image {
    const char* name;
};
struct bgi_font_image {
    const char* name;
};
const bgi_driver_image EGAVGA_driver{"EGAVGA"};
const bgi_font_image small_font{"LITT"};

namespace platform::graphics {

Graphics::Graphics(vga::Adapter& adapter) : adapter_(adapter) {}

int16_t Graphics::register_driver(const bgi_driver_image& driver) {
    if (driver_ == nullptr) driver_ = &driver;
    return VGA;
}

int16_t Graphics::register_font(const bgi_font_image& font) {
    if (font_ == nullptr) font_ = &font;
    return SMALL_FONT;
}

void Graphics::initgraph(int16_t* driver, int16_t* mode, const char*) {
    ++counters_.initgraphs;
    if (driver_ == nullptr || *driver != VGA || (*mode != VGAMED && *mode != VGAHI)) {
        result_ = driver_ == nullptr ? grNotDetected : grInvalidMode;
        *driver = result_;
        initialised_ = false;
        return;
    }
    adapter_.set_mode(*mode == VGAMED ? vga::Mode::Graphics640x350 : vga::Mode::Graphics640x480);
    initialised_ = true;
    result_ = grOk;
    active_page_ = 0;
    colour_ = 15;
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

void Graphics::cleardevice() {
    require_graphics();
    ++counters_.clears;
    adapter_.pixels.fill(active_page_, 0);
}

void Graphics::setbkcolor(int16_t colour) {
    require_graphics();
    if (colour < 0 || colour > 15) return;
    adapter_.palette.set(0, vga::Palette::kDefault[colour]);
}

void Graphics::setcolor(int16_t colour) {
    require_graphics();
    colour_ = colour & 0x0f;
}

void Graphics::line(int16_t, int16_t, int16_t, int16_t) {
    require_graphics();
    ++counters_.lines;
}

void Graphics::putpixel(int16_t x, int16_t y, int16_t colour) {
    require_graphics();
    ++counters_.pixels;
    adapter_.pixels.set(active_page_, x, y, static_cast<uint8_t>(colour));
}

void Graphics::setfillstyle(int16_t, int16_t) {
    require_graphics();
}
void Graphics::fillpoly(int16_t, const int16_t*) {
    require_graphics();
    ++counters_.fills;
}

void Graphics::setactivepage(int16_t page) {
    require_graphics();
    if (page >= 0 && page < adapter_.pixels.pages()) active_page_ = page;
}

void Graphics::setvisualpage(int16_t page) {
    require_graphics();
    adapter_.set_visible_page(page);
}

void Graphics::settextstyle(int16_t, int16_t, int16_t) {
    require_graphics();
}
void Graphics::setusercharsize(int16_t, int16_t, int16_t, int16_t) {
    require_graphics();
}
void Graphics::outtextxy(int16_t, int16_t, const char*) {
    require_graphics();
    ++counters_.texts;
}

}  // namespace platform::graphics
