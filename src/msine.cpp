// Lissajous pattern 1: the figure drawn as a closed chain of 512 segments,
// its points scaled in floating point every frame, drawn on the hidden one
// of two pages which is then shown. Also the retrace wait that paces every
// animated pattern, and the figure and background colours both Lissajous
// patterns share.
#include <conio.h>
#include <dos.h>
#include <graphics.h>

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "mtable.h"

// The scaling is worked with a 64-bit significand, as the coprocessor did;
// with a shorter long double some points would land a pixel away.
static_assert(LDBL_MANT_DIG >= 64, "the figure's scaling needs extended precision");

int16_t scolor;
int16_t bkcolor;
int16_t sin_table[512];

int16_t wsin(int16_t n);
void sine_program(int16_t mscale, int16_t bscale);
void rsine_program(int16_t mscale, int16_t bscale);

// Bit 3 of input status register 1 is high during vertical retrace: wait
// for it to rise, then for it to fall, so the next frame starts just after a
// retrace has ended.
void wait_for_retrace() {
    while (!(inportb(0x3da) & 8)) {
    }
    while (inportb(0x3da) & 8) {
    }
}

// Any index, negative ones too, reads the table modulo 512.
int16_t wsin(int16_t n) {
    return sin_table[n & 0x1ff];
}

// Screen position of a table value; the figure is centred on (320, 180).
// The double nearest 1.3 lies a little above it, so a negative multiple of
// 10 lands a hair below a whole number and truncates one lower.
static int16_t sine_x(int16_t w) {
    return static_cast<int16_t>(static_cast<long double>(1.3) * (w / 256) + 320);
}

static int16_t sine_y(int16_t w) {
    return static_cast<int16_t>(static_cast<long double>(1.3) * (w / 350) + 180);
}

// bscale > 0: the horizontal wave once per figure, the vertical one bscale
// times, with the phase offset on the vertical wave. m counts quarter table
// steps and keeps its value from frame to frame and visit to visit.
void sine_program(int16_t mscale, int16_t bscale) {
    static int16_t m = 0;
    const int16_t p = m / 4;

    int16_t oldx = sine_x(wsin(0));
    int16_t oldy = sine_y(wsin(p));
    for (int16_t i = 0; i <= 512; i++) {
        const int16_t newx = sine_x(wsin(i));
        const int16_t newy = sine_y(wsin(static_cast<int16_t>(bscale * i + p)));
        line(oldx, oldy, newx, newy);
        oldx = newx;
        oldy = newy;
    }
    m = (m + mscale) & 0x7ff;
}

// bscale < 0: the roles swapped, the horizontal wave -bscale times per
// figure with the phase offset on it, and a phase counter of its own.
void rsine_program(int16_t mscale, int16_t bscale) {
    static int16_t m = 0;
    const int16_t p = m / 4;

    int16_t oldx = sine_x(wsin(p));
    int16_t oldy = sine_y(wsin(0));
    for (int16_t i = 0; i <= 512; i++) {
        const int16_t newx = sine_x(wsin(static_cast<int16_t>(-bscale * i + p)));
        const int16_t newy = sine_y(wsin(i));
        line(oldx, oldy, newx, newy);
        oldx = newx;
        oldy = newy;
    }
    m = (m + mscale) & 0x7ff;
}

void sine1() {
    int16_t driver, mode, n, page, bscale, mscale, dquit;
    double rads;
    unsigned char c;

    bkcolor = 0;
    scolor = 2;
    driver = VGA;
    mode = VGAMED;
    registerbgidriver(EGAVGA_driver);
    initgraph(&driver, &mode, "");
    setbkcolor(bkcolor);
    setcolor(scolor);

    // One table step is 1/512 of a turn of a slightly short pi, so the
    // peaks are 31999, not 32000. Built after the mode is entered, so the
    // screen is blank while the sines are computed.
    rads = 2 * 3.14159 / 512;
    for (n = 0; n < 512; n++)
        sin_table[n] = static_cast<int16_t>(32000 * static_cast<long double>(std::sin(n * rads)));

    page = 0;
    mscale = 3;
    bscale = 1;
    dquit = 0;
    while (!dquit) {
        page = page ? 0 : 1;
        setactivepage(page);
        cleardevice();
        setcolor(scolor);
        if (bscale > 0)
            sine_program(mscale, bscale);
        else
            rsine_program(mscale, bscale);
        setvisualpage(page);
        wait_for_retrace();

        if (kbhit()) {
            c = static_cast<unsigned char>(getch());
            if (c == 0) c = static_cast<unsigned char>(getch());
            switch (c) {
                case 13:  // Enter
                case 27:  // Esc
                    dquit = 1;
                    break;
                case 72:  // Up: ..., -2, -1, 2, 3, ... (1:1 passed once)
                    bscale++;
                    if (bscale == 0) bscale = 2;
                    break;
                case 80:  // Down: ..., 3, 2, 1, -2, -3, ...
                    bscale--;
                    if (bscale == 0) bscale = -2;
                    break;
                case 77:  // Right
                    mscale++;
                    break;
                case 75:  // Left
                    mscale--;
                    break;
                case 73:  // PgUp
                    scolor = (scolor + 1) & 15;
                    break;
                case 81:  // PgDn
                    scolor = (scolor - 1) & 15;
                    break;
                case 132:  // Ctrl-PgUp
                    bkcolor = (bkcolor + 1) & 15;
                    setbkcolor(bkcolor);
                    break;
                case 118:  // Ctrl-PgDn
                    bkcolor = (bkcolor - 1) & 15;
                    setbkcolor(bkcolor);
                    break;
            }
        }
    }
    restorecrtmode();
}
