// <graphics.h> over the active machine.
#include <graphics.h>

#include "runtime/machine.h"

namespace {
// Every call below comes through here and asks for the active machine afresh, so no reference is
// kept that could belong to an earlier one.
platform::graphics::Graphics& library() {
    return platform::runtime::active_machine().graphics();
}
}  // namespace

int16_t registerbgidriver(const bgi_driver_image& driver) {
    return library().register_driver(driver);
}
int16_t registerbgifont(const bgi_font_image& font) {
    return library().register_font(font);
}
// Both pointers go on as they are, so the library works on the caller's own variables and not on
// copies.
void initgraph(int16_t* graphdriver, int16_t* graphmode, const char* pathtodriver) {
    library().initgraph(graphdriver, graphmode, pathtodriver);
}
void restorecrtmode() {
    library().restorecrtmode();
}
int16_t graphresult() {
    return library().graphresult();
}
void cleardevice() {
    library().cleardevice();
}
void setbkcolor(int16_t color) {
    library().setbkcolor(color);
}
void setcolor(int16_t color) {
    library().setcolor(color);
}
void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    library().line(x1, y1, x2, y2);
}
void putpixel(int16_t x, int16_t y, int16_t color) {
    library().putpixel(x, y, color);
}
void setfillstyle(int16_t pattern, int16_t color) {
    library().setfillstyle(pattern, color);
}
// numpoints counts points, not array elements: each point is an x and a y, so 4 points take 8
// values.
void fillpoly(int16_t numpoints, const int16_t* polypoints) {
    library().fillpoly(numpoints, polypoints);
}
// Drawing goes to the active page while the visual page is the one shown, so a picture can be
// built out of sight.
void setactivepage(int16_t page) {
    library().setactivepage(page);
}
void setvisualpage(int16_t page) {
    library().setvisualpage(page);
}
void settextstyle(int16_t font, int16_t direction, int16_t charsize) {
    library().settextstyle(font, direction, charsize);
}
// Each pair is a ratio: multx 3 with divx 2 means one and a half times the width.
void setusercharsize(int16_t multx, int16_t divx, int16_t multy, int16_t divy) {
    library().setusercharsize(multx, divx, multy, divy);
}
void outtextxy(int16_t x, int16_t y, const char* textstring) {
    library().outtextxy(x, y, textstring);
}
