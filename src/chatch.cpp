// The convergence grids (crosshatch and dots) and the HV regulation test,
// which swings the beam current between a dark and a bright picture.
#include <conio.h>
#include <graphics.h>

#include "colors.h"

// The patterns' colours are locals named like the Lissajous figures' globals
// in mtable.h, so this module declares the one routine it needs from there.
void wait_for_retrace();

void draw_hatch(int16_t color);
void draw_dots(int16_t color);

void chatch() {
    int16_t driver;
    int16_t mode;
    int16_t scolor, bkcolor, dquit;
    signed char c;

    clrscr();
    driver = VGA;
    mode = VGAHI;
    registerbgidriver(EGAVGA_driver);
    registerbgifont(small_font);
    initgraph(&driver, &mode, "");
    settextstyle(SMALL_FONT, HORIZ_DIR, USER_CHAR_SIZE);
    setusercharsize(3, 3, 3, 3);

    scolor = 2;
    bkcolor = 0;
    // The frame goes on last, over the grid lines at x = 0 and y = 0.
    cleardevice();
    setbkcolor(bkcolor);
    draw_hatch(scolor);
    setcolor(15);
    border();

    dquit = 0;
    while (!dquit) {
        setcolor(scolor);
        wait_for_retrace();
        if (!kbhit()) continue;
        c = getch();
        if (c == 0) c = getch();
        switch (c) {
            case 13:  // Enter
            case 27:  // Esc
                dquit = 1;
                break;
            case 72:  // Up
                scolor = (scolor + 1) & 15;
                break;
            case 80:  // Down
                scolor = (scolor - 1) & 15;
                break;
            case 73:  // PgUp
                bkcolor = (bkcolor + 1) & 15;
                setbkcolor(bkcolor);
                break;
            case 81:  // PgDn
                bkcolor = (bkcolor - 1) & 15;
                setbkcolor(bkcolor);
                break;
        }
        // Never patched up: every key redraws the whole picture.
        cleardevice();
        setbkcolor(bkcolor);
        draw_hatch(scolor);
        setcolor(15);
        border();
    }
    restorecrtmode();
}

void dots() {
    int16_t driver;
    int16_t mode;
    int16_t scolor, bkcolor, dquit;
    signed char c;

    clrscr();
    driver = VGA;
    mode = VGAHI;
    registerbgidriver(EGAVGA_driver);
    registerbgifont(small_font);
    initgraph(&driver, &mode, "");
    settextstyle(SMALL_FONT, HORIZ_DIR, USER_CHAR_SIZE);
    setusercharsize(3, 3, 3, 3);

    scolor = 15;
    bkcolor = 0;
    cleardevice();
    setbkcolor(bkcolor);
    draw_dots(scolor);

    dquit = 0;
    while (!dquit) {
        setcolor(scolor);
        wait_for_retrace();
        if (!kbhit()) continue;
        c = getch();
        if (c == 0) c = getch();
        switch (c) {
            case 13:  // Enter
            case 27:  // Esc
                dquit = 1;
                break;
            case 72:  // Up
                scolor = (scolor + 1) & 15;
                break;
            case 80:  // Down
                scolor = (scolor - 1) & 15;
                break;
            case 73:  // PgUp
                bkcolor = (bkcolor + 1) & 15;
                setbkcolor(bkcolor);
                break;
            case 81:  // PgDn
                bkcolor = (bkcolor - 1) & 15;
                setbkcolor(bkcolor);
                break;
        }
        cleardevice();
        setbkcolor(bkcolor);
        draw_dots(scolor);
    }
    restorecrtmode();
}

// Every 21 passes: ten passes of a white screen with a blue grid, eleven of
// the grid in the user's colours. The first nine passes stay black.
void hvtest() {
    int16_t driver;
    int16_t mode;
    int16_t scolor, bkcolor, dquit, timer;
    unsigned char c;

    clrscr();
    driver = VGA;
    mode = VGAHI;
    registerbgidriver(EGAVGA_driver);
    registerbgifont(small_font);
    initgraph(&driver, &mode, "");
    settextstyle(SMALL_FONT, HORIZ_DIR, USER_CHAR_SIZE);
    setusercharsize(3, 3, 3, 3);

    scolor = 2;
    bkcolor = 0;
    timer = 20;
    dquit = 0;
    while (!dquit) {
        setcolor(scolor);
        wait_for_retrace();
        if (timer-- == 0) {
            cleardevice();
            setbkcolor(15);
            draw_hatch(1);
            setcolor(1);
            border();
            timer = 20;
        }
        if (timer == 10) {
            cleardevice();
            setbkcolor(bkcolor);
            draw_hatch(scolor);
            setcolor(15);
            border();
        }
        if (kbhit()) {
            c = getch();
            if (c == 0) c = getch();
            switch (c) {
                case 13:  // Enter
                case 27:  // Esc
                    dquit = 1;
                    break;
                case 72:  // Up
                    scolor = (scolor + 1) & 15;
                    break;
                case 80:  // Down
                    scolor = (scolor - 1) & 15;
                    break;
                case 73:  // PgUp
                    bkcolor = (bkcolor + 1) & 15;
                    setbkcolor(bkcolor);
                    break;
                case 81:  // PgDn
                    bkcolor = (bkcolor - 1) & 15;
                    setbkcolor(bkcolor);
                    break;
            }
        }
    }
    restorecrtmode();
}

void draw_hatch(int16_t color) {
    int16_t startx, starty, endx, endy;

    setcolor(color);
    for (int16_t n = 0; n < 12; n++) {
        startx = 0;
        starty = 40 * n;
        endx = 639;
        endy = 40 * n;
        line(startx, starty, endx, endy);
    }
    for (int16_t n = 0; n < 16; n++) {
        startx = 40 * n;
        starty = 0;
        endx = 40 * n;
        endy = 479;
        line(startx, starty, endx, endy);
    }
}

void draw_dots(int16_t color) {
    int16_t xpos, ypos;

    for (int16_t m = 0; m < 13; m++) {
        ypos = 39 * m;
        for (int16_t n = 0; n < 17; n++) {
            xpos = 39 * n;
            putpixel(xpos, ypos, color);
        }
    }
}
