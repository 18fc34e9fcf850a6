// graphics.h - the 16-colour graphics library the test patterns draw with.
//
// The classic DOS graphics interface, reduced to what testpat uses, over the
// virtual VGA adapter. Integers are the 16-bit ints of the original machine.
//
//   registerbgidriver(EGAVGA_driver)  make the linked-in EGA/VGA driver known.
//                                     The first registration stays in force
//                                     for the whole run; later calls change
//                                     nothing. Returns the driver number.
//   registerbgifont(small_font)       make the linked-in stroked font known.
//   initgraph(&driver, &mode, "")     enter VGA mode VGAMED (640x350, pages 0
//                                     and 1) or VGAHI (640x480, one page) on
//                                     a screen cleared to colour 0, with every
//                                     default in force: page 0 active and
//                                     shown, drawing colour 15, default
//                                     palette, solid one-pixel lines, solid
//                                     fill in 15, text left/top justified,
//                                     clipping to the whole screen. No file
//                                     is ever read. Works the same however
//                                     often it is called, with only
//                                     restorecrtmode in between. On failure
//                                     *driver holds a negative error code.
//   restorecrtmode()                  back to the text mode in force before
//                                     initgraph: blank, cursor at 1,1 with
//                                     its normal shape.
//   cleardevice()                     active page to colour 0; current
//                                     position to 0,0.
//   setbkcolor(c)                     colour 0 shows as colour c, at once;
//                                     values above 15 are ignored.
//   setcolor(c)                       colour of line, outtextxy, outlines.
//   line(x1, y1, x2, y2)              solid, one pixel, both ends, clipped.
//   putpixel(x, y, c)                 off-screen points are ignored.
//   setfillstyle(SOLID_FILL, c)       fill for fillpoly.
//   fillpoly(n, points)               interior filled, outline in the
//                                     drawing colour; points are x,y pairs.
//   setactivepage(p), setvisualpage(p)  draw on / show page p (VGAMED).
//   settextstyle(SMALL_FONT, HORIZ_DIR, USER_CHAR_SIZE)
//   setusercharsize(mx, dx, my, dy)   stroked text scaled by mx/dx, my/dy.
//   outtextxy(x, y, s)                s in the drawing colour, left edge at
//                                     x, top at y.
//   graphresult()                     last error code, then grOk again.
//
// Any drawing call made while initgraph has not succeeded writes
// "\r\nBGI Error: Graphics not initialized (use 'initgraph')\r\n\r\n" to
// standard output and ends the program with exit status 255.
#ifndef TESTPAT_GRAPHICS_H
#define TESTPAT_GRAPHICS_H

#include <cstdint>

// Drivers and modes.
enum { DETECT = 0, EGA = 3, VGA = 9 };
enum { VGALO = 0, VGAMED = 1, VGAHI = 2 };

// Fonts, directions and sizes of settextstyle.
enum { DEFAULT_FONT = 0, TRIPLEX_FONT = 1, SMALL_FONT = 2 };
enum { HORIZ_DIR = 0, VERT_DIR = 1 };
enum { USER_CHAR_SIZE = 0 };

// Fill styles; testpat uses the solid one.
enum { EMPTY_FILL = 0, SOLID_FILL = 1 };

// Error codes of graphresult and of a failed initgraph.
enum {
    grOk = 0,
    grNoInitGraph = -1,
    grNotDetected = -2,
    grFileNotFound = -3,
    grInvalidDriver = -4,
    grInvalidMode = -10,
    grInvalidFont = -13,
};

// A display driver or stroked font image linked into the program; the
// library finds them in memory once registered, never on disk.
struct bgi_driver_image;
struct bgi_font_image;
extern const bgi_driver_image EGAVGA_driver;
extern const bgi_font_image small_font;

int16_t registerbgidriver(const bgi_driver_image& driver);
int16_t registerbgifont(const bgi_font_image& font);

void initgraph(int16_t* graphdriver, int16_t* graphmode, const char* pathtodriver);
void restorecrtmode();
int16_t graphresult();

void cleardevice();
void setbkcolor(int16_t color);
void setcolor(int16_t color);
void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void putpixel(int16_t x, int16_t y, int16_t color);
void setfillstyle(int16_t pattern, int16_t color);
void fillpoly(int16_t numpoints, const int16_t* polypoints);
void setactivepage(int16_t page);
void setvisualpage(int16_t page);

void settextstyle(int16_t font, int16_t direction, int16_t charsize);
void setusercharsize(int16_t multx, int16_t divx, int16_t multy, int16_t divy);
void outtextxy(int16_t x, int16_t y, const char* textstring);

#endif
