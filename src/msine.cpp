// Placeholder until the line-drawn Lissajous figure lands.
#include <dos.h>

#include "mtable.h"

int16_t scolor;
int16_t bkcolor;

void wait_for_retrace() {
    while (!(inportb(0x3da) & 8)) {
    }
    while (inportb(0x3da) & 8) {
    }
}

void sine1() {}
