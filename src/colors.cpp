// The two colour-bar charts: the red, green and blue combinations (#1) and
// the 16-colour palette as labelled bars (#2).
#include "colors.h"

#include <conio.h>
#include <graphics.h>

#include "mtable.h"

// Colours 1 to 15 in order; black, 0, has no bar. A label holds at most nine characters and its
// terminator, and draw_bars repeats the count 15.
const cbardata cbars[15] = {
    {1, "Blue"},   {2, "Green"},  {3, "Cyan"},   {4, "Red"},     {5, "Magnta"},
    {6, "Brown"},  {7, "LtGry"},  {8, "DkGry"},  {9, "LtBlu"},   {10, "LtGrn"},
    {11, "LtCyn"}, {12, "LtRed"}, {13, "LtMag"}, {14, "Yellow"}, {15, "White"},
};

const morebars mbars[3] = {
    {40, 390, 150, 40, 1, "Blue"},
    {250, 390, 150, 40, 2, "Green"},
    {450, 390, 150, 40, 4, "Red"},
};

// Three rows: the primaries and their mixes, their complements, and the
// primaries again beside white.
const morebars2 mbars2[18] = {
    {0, 0, 92, 360, 15},      // white
    {92, 0, 91, 360, 14},     // yellow
    {183, 0, 91, 360, 3},     // cyan
    {274, 0, 91, 360, 2},     // green
    {365, 0, 91, 360, 5},     // magenta
    {456, 0, 91, 360, 4},     // red
    {547, 0, 92, 360, 1},     // blue
    {0, 360, 92, 30, 1},      // blue
    {92, 360, 91, 30, 0},     // black
    {183, 360, 91, 30, 5},    // magenta
    {274, 360, 91, 30, 0},    // black
    {365, 360, 91, 30, 3},    // cyan
    {456, 360, 91, 30, 0},    // black
    {547, 360, 92, 30, 15},   // white
    {0, 391, 110, 90, 4},     // red
    {110, 391, 110, 90, 2},   // green
    {220, 391, 110, 90, 1},   // blue
    {330, 391, 110, 90, 15},  // white
};

void cbarpgm() {
    int16_t driver;
    int16_t mode;

    clrscr();
    driver = VGA;
    mode = VGAHI;
    // The driver and font must be registered before initgraph and settextstyle look for them.
    registerbgidriver(EGAVGA_driver);
    registerbgifont(small_font);
    initgraph(&driver, &mode, "");
    settextstyle(SMALL_FONT, HORIZ_DIR, USER_CHAR_SIZE);
    setusercharsize(3, 3, 3, 3);

    draw_table2();
    getch();
    restorecrtmode();
}

void cbarpgm2() {
    int16_t driver;
    int16_t mode;

    clrscr();
    driver = VGA;
    mode = VGAHI;
    registerbgidriver(EGAVGA_driver);
    registerbgifont(small_font);
    initgraph(&driver, &mode, "");
    settextstyle(SMALL_FONT, HORIZ_DIR, USER_CHAR_SIZE);
    setusercharsize(3, 3, 3, 3);

    // border draws in the current colour, so white is set first. The bars then cover the frame's
    // top line, and its left and right lines down to y = 320.
    setcolor(15);
    border();
    draw_bars();
    draw_table();
    getch();
    restorecrtmode();
}

void border() {
    line(0, 0, 639, 0);
    line(0, 0, 0, 479);
    line(0, 479, 639, 479);
    line(639, 0, 639, 479);
}

void dial_solidbox(int16_t startx, int16_t starty, int16_t width, int16_t height, int16_t color) {
    int16_t box[10];

    // Five points for four corners: the first is repeated to close the outline.
    box[0] = startx;
    box[1] = starty;
    box[2] = startx + width;
    box[3] = starty;
    box[4] = startx + width;
    box[5] = starty + height;
    box[6] = startx;
    box[7] = starty + height;
    box[8] = startx;
    box[9] = starty;
    // fillpoly draws its outline in the drawing colour and its inside in the fill colour, so both
    // are set. A width of 50 at x = 0 paints columns 0 to 50.
    setcolor(color);
    setfillstyle(SOLID_FILL, color);
    fillpoly(5, box);
}

void draw_table2() {
    int16_t startx, starty, width, height, color;

    // Order matters: neighbours in a row share an edge column, and the later box keeps it. White
    // covers x 0 to 92, then yellow starts at 92; blue ends at 547 + 92 = 639, the last column.
    for (int16_t n = 0; n < 18; n++) {
        startx = mbars2[n].startx;
        starty = mbars2[n].starty;
        width = mbars2[n].width;
        height = mbars2[n].height;
        color = mbars2[n].color;
        dial_solidbox(startx, starty, width, height, color);
    }
}

// Each bar is 51 pixels wide but they stand 43 apart, so every bar covers
// the right end of the one before it.
void draw_bars() {
    int16_t startx, starty, width, height, color, msgx, msgy;

    startx = 0;
    starty = 0;
    width = 50;
    height = 320;
    for (int16_t n = 0; n < 15; n++) {
        color = cbars[n].color;
        dial_solidbox(startx, starty, width, height, color);
        // dial_solidbox left the bar's colour current, so white is set again for the label. Labels
        // stand at y = 0 + 320 + 20 = 340, from x = 5, 48, 91 and so on.
        setcolor(15);
        msgx = startx + 5;
        msgy = starty + height + 20;
        outtextxy(msgx, msgy, cbars[n].msg);
        startx = startx + 43;
    }
}

void draw_table() {
    int16_t startx, starty, width, height, color, msgx, msgy;

    for (int16_t n = 0; n < 3; n++) {
        startx = mbars[n].startx;
        starty = mbars[n].starty;
        width = mbars[n].width;
        height = mbars[n].height;
        color = mbars[n].color;
        dial_solidbox(startx, starty, width, height, color);
        setcolor(15);
        // The first label lands at x = 40 + 55 = 95, y = 390 + 40 + 10 = 440.
        msgx = startx + 55;
        msgy = starty + height + 10;
        outtextxy(msgx, msgy, mbars[n].msg);
    }
}
