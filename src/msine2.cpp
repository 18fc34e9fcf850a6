// Lissajous pattern 2, "For Slow CPUs": the figure of pattern 1 plotted as
// 512 separate points from a small integer sine table, with no floating
// point while it animates. Same pages, pacing and keys as pattern 1, and
// phase counters of its own.
#include <conio.h>
#include <graphics.h>

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "mtable.h"

// The table's scaling is worked with a 64-bit significand.
static_assert(LDBL_MANT_DIG >= 64, "the sine table needs extended precision");

int16_t psin_table[512];

void spoints_program(int16_t mscale, int16_t bscale);
void rspoints_program(int16_t mscale, int16_t bscale);

// Screen position of a table value (-124 to 124); the figure is centred on
// (320, 180). The shift rounds a negative half toward minus infinity.
static int16_t spoint_x(int16_t w) {
    return ((3 * w) >> 1) + 320;
}

static int16_t spoint_y(int16_t w) {
    return w + 180;
}

// bscale > 0: the phase offset on the vertical wave, as in pattern 1. m
// counts quarter table steps and keeps its value from frame to frame and
// visit to visit.
void spoints_program(int16_t mscale, int16_t bscale) {
    static int16_t m = 0;
    const int16_t p = m / 4;

    for (int16_t i = 0; i < 512; i++) {
        const int16_t sx = spoint_x(psin_table[i]);
        const int16_t sy = spoint_y(psin_table[(bscale * i + p) & 0x1ff]);
        putpixel(sx, sy, scolor);
    }
    m = (m + mscale) & 0x7ff;
}

// bscale < 0: the phase offset on the horizontal wave, which is stepped by
// bscale itself, so it runs backwards and the figure is the top-to-bottom
// mirror of pattern 1's.
void rspoints_program(int16_t mscale, int16_t bscale) {
    static int16_t m = 0;
    const int16_t p = m / 4;

    for (int16_t i = 0; i < 512; i++) {
        const int16_t sx = spoint_x(psin_table[(bscale * i + p) & 0x1ff]);
        const int16_t sy = spoint_y(psin_table[i]);
        putpixel(sx, sy, scolor);
    }
    m = (m + mscale) & 0x7ff;
}

void sine2() {
    int16_t driver, mode, n, page, bscale, mscale, dquit;
    double val;
    unsigned char c;

    val = 0.0;
    bkcolor = 0;
    scolor = 2;
    driver = VGA;
    mode = VGAMED;
    registerbgidriver(EGAVGA_driver);
    initgraph(&driver, &mode, "");
    setbkcolor(bkcolor);
    setcolor(scolor);

    // 360 / 512 degrees a step, exact; the slightly short pi keeps the
    // peaks at 124. The only floating point of the pattern.
    for (n = 0; n < 512; n++) {
        psin_table[n] = static_cast<int16_t>(
            static_cast<long double>(std::sin(val * 3.14159 / 180)) * 32000 / 256);
        val = val + 0.703125;
    }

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
            spoints_program(mscale, bscale);
        else
            rspoints_program(mscale, bscale);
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
