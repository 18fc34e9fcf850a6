// What the program's modules share: the menu table's record, and the
// routines and globals one module defines and another calls.
#ifndef TESTPAT_MTABLE_H
#define TESTPAT_MTABLE_H

#include <cstdint>

// One menu entry: where it stands, what it says, what Enter runs.
struct tentry {
    int16_t xpos;  // text column of the first character, from 1
    int16_t ypos;  // text row, from 1
    char msg[80];
    void (*pgm)();
};

extern const tentry mtable[8];

// main: the menu's own routines.
void mexit();
void pgm1();
void pgm2();
void pgm3();
void pgm4();
void pgm5();
void pgm6();
void pgm7();

// msine: the line-drawn Lissajous figure, and the retrace wait and colours
// both figures share.
void sine1();
void wait_for_retrace();
extern int16_t scolor;
extern int16_t bkcolor;

// msine2: the point-plotted Lissajous figure.
void sine2();

// colors: the two colour-bar charts.
void cbarpgm();
void cbarpgm2();

// chatch: the convergence grids and the HV regulation test.
void chatch();
void dots();
void hvtest();

#endif
