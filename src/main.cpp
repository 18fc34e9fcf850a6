// testpat's entry point: the main menu, its highlight, the help page and the
// Ctrl-Break hook that keeps a stray Ctrl-Break from ending the program.
#include <conio.h>
#include <dos.h>

#include <cstdint>
#include <cstdio>

#include "mtable.h"

// One line of the help page.
struct dirstr {
    int16_t xpos;   // text column of the first character, from 1
    int16_t ypos;   // text row, from 1
    int16_t color;  // colour of the text
    char msg[80];
};

void isr_break();
void directions();
void draw_menu();
void print_header();
void update_menu();
void hide_cursor();

const tentry mtable[8] = {
    {3, 6, "EXIT", mexit},
    {3, 8, "Lissajous Pattern 1: VGA 640x350x4", pgm1},
    {3, 9, "Lissajous Pattern 2: VGA 640x350x4 (For Slow CPUs)", pgm2},
    {3, 10, "Color Bar Test Pattern #1: VGA 640x480x4", pgm3},
    {3, 11, "Color Bar Test Pattern #2: VGA 640x480x4", pgm4},
    {3, 12, "Cross Hatch Pattern: VGA 640x480x4", pgm5},
    {3, 13, "Dot Pattern: VGA 640x480x4", pgm6},
    {3, 14, "HV Regulation Test", pgm7},
};

const dirstr dirmsgs[18] = {
    {3, 1, 5, "Directions:"},
    {3, 3, 15, "Lissajous Patterns"},
    {5, 4, 14, "<Rt Arrow> increases the phase rotation by a small amount."},
    {5, 5, 14, "<Lft Arrow> decreases the phase rotation by a small amount."},
    {5, 6, 14, "<Up Arrow> increases the phase rotation by an integer amount."},
    {5, 7, 14, "<Dn Arrow> decreases the phase rotation by an integer amount."},
    {5, 8, 14, "PgUp and PgDn change the color of the figure."},
    {5, 9, 14, "Ctl<PgUp> and Ctl<PgDn> change the color of the background."},
    {5, 11, 6, "Lissajous Pattern 1 uses floating point and connects the points."},
    {5, 12, 6, "Lissajous Pattern 2 does not use floating point and just puts out points."},
    {3, 14, 15, "Color Bars #1 shows the combinations of Red, Green, and Blue."},
    {3, 15, 15, "Color Bars #2 shows the standard 4 bit VGA color pallette."},
    {3, 17, 15, "Crosshatch and Dot Patterns show how well the monitor is converged."},
    {5, 18, 14, "<Up Arrow> and <Dn Arrow> change the color of grid lines or dots."},
    {5, 19, 14, "PgUp and PgDn change the color of the background."},
    {3, 21, 15, "HV Test challenges the HV Regulation by changing the beam current."},
    {5, 22, 14, "<Up Arrow> and <Dn Arrow> change the color of the grid lines."},
    {5, 23, 14, "PgUp and PgDn change the color of the background."},
};

char quit = 0;
char first_update = 1;
int16_t main_sel = 0;
interrupt_vector oldbreak = nullptr;

int main(int argc, char* argv[], char* env[]) {
    (void)argc;  // the program has no command line
    (void)argv;
    (void)env;
    signed char c;

    main_sel = 0;
    printf("\033[s");
    _setcursortype(_NOCURSOR);
    oldbreak = getvect(0x1b);
    setvect(0x1b, isr_break);
    draw_menu();

    while (!quit) {
        update_menu();
        c = getch();
        if (c == 0) c = getch();
        switch (c) {
            case 13:  // Enter
                mtable[main_sel].pgm();
                draw_menu();
                break;
            case 27:  // Esc
                mexit();
                break;
            case 59:  // F1
                directions();
                draw_menu();
                break;
            case 72:  // Up
                main_sel--;
                if (main_sel < 0) main_sel = 7;
                break;
            case 80:  // Down
                main_sel++;
                main_sel = main_sel % 8;
                break;
        }
    }

    setvect(0x1b, oldbreak);
    textcolor(7);
    textbackground(0);
    clrscr();
    _setcursortype(_NORMALCURSOR);
    printf("\033[u");
    gotoxy(1, 1);
    return 0;
}

// Ctrl-Break lands here and goes no further.
void isr_break() {}

void mexit() {
    quit = 1;
}

void draw_menu() {
    clrscr();
    print_header();
    textcolor(2);
    for (int16_t n = 0; n < 8; n++) {
        gotoxy(mtable[n].xpos, mtable[n].ypos);
        cprintf("%s", mtable[n].msg);
    }
    gotoxy(3, 21);
    printf("Press UP Arrow and DOWN Arrow to navigate the menu.");
    gotoxy(3, 22);
    printf("Press Enter to make a selection.");
    gotoxy(3, 24);
    printf("Press F1 for Help.");
    hide_cursor();
}

void print_header() {
    gotoxy(3, 2);
    printf("Tavelinth      V1.1              Orbenske Systems");
    gotoxy(3, 3);
    printf("(C) Copyright 1995 Orbenske Systems - Monitor Test Pattern Suite");
}

// Puts the entry that had the highlight back to normal and highlights
// main_sel.
void update_menu() {
    static int16_t oldsel = 0;

    if (first_update) {
        oldsel = main_sel;
        first_update = 0;
    }
    textcolor(2);
    textbackground(0);
    gotoxy(mtable[oldsel].xpos, mtable[oldsel].ypos);
    cprintf("%s", mtable[oldsel].msg);
    textcolor(0);
    textbackground(2);
    gotoxy(mtable[main_sel].xpos, mtable[main_sel].ypos);
    cprintf("%s", mtable[main_sel].msg);
    textcolor(2);
    textbackground(0);
    oldsel = main_sel;
    hide_cursor();
}

// Black text and the cursor parked on a black cell: once the normal cursor
// is back after a pattern, this is what keeps it out of sight.
void hide_cursor() {
    textcolor(0);
    gotoxy(78, 24);
}

void directions() {
    clrscr();
    for (int16_t n = 0; n < 18; n++) {
        gotoxy(dirmsgs[n].xpos, dirmsgs[n].ypos);
        textcolor(dirmsgs[n].color);
        cprintf("%s", dirmsgs[n].msg);
    }
    hide_cursor();
    getch();
}

void pgm1() {
    clrscr();
    sine1();
}
void pgm2() {
    clrscr();
    sine2();
}
void pgm3() {
    clrscr();
    cbarpgm();
}
void pgm4() {
    clrscr();
    cbarpgm2();
}
void pgm5() {
    clrscr();
    chatch();
}
void pgm6() {
    clrscr();
    dots();
}
void pgm7() {
    clrscr();
    hvtest();
}
