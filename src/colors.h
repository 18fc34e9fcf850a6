// The colour-bar charts' records and the drawing routines every static
// pattern shares: the screen frame and the solid box.
#ifndef TESTPAT_COLORS_H
#define TESTPAT_COLORS_H

#include <cstdint>

// A labelled palette bar.
struct cbardata {
    int16_t color;
    char msg[10];  // label under the bar
};

// A labelled box; it covers startx..startx+width and starty..starty+height,
// both ends included.
struct morebars {
    int16_t startx;
    int16_t starty;
    int16_t width;
    int16_t height;
    int16_t color;
    char msg[10];  // label under the box
};

// An unlabelled box, measured as morebars.
struct morebars2 {
    int16_t startx;
    int16_t starty;
    int16_t width;
    int16_t height;
    int16_t color;
};

extern const cbardata cbars[15];
extern const morebars mbars[3];
extern const morebars2 mbars2[18];

// The one-pixel frame along the edges of the 640x480 screen, in the current
// drawing colour.
void border();
// A box solid up to and including its edges; leaves the drawing and fill
// colours set to `color`.
void dial_solidbox(int16_t startx, int16_t starty, int16_t width, int16_t height, int16_t color);
void draw_table2();
void draw_bars();
void draw_table();

#endif
