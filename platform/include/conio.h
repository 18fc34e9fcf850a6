// conio.h - the direct text console and the BIOS keyboard.
//
// The console writes straight into the 80x25 text screen of the adapter at
// the one hardware cursor, which standard output shares. Columns and rows
// count from 1.
//
//   clrscr()               blanks in the current attribute; cursor to 1,1.
//   gotoxy(x, y)           move the cursor; positions off the screen are
//                          ignored.
//   textcolor(c)           foreground: low four bits and the blink bit (128).
//   textbackground(c)      background: low three bits.
//   cprintf(fmt, ...)      formatted text into the cells at the cursor in the
//                          current attribute; the cursor ends after it.
//   _setcursortype(t)      _NOCURSOR hides the cursor, _NORMALCURSOR shows
//                          the normal underline.
//   getch()                waits for a key, no echo: 1-255 for a character
//                          key; 0 for an extended key, whose scan code the
//                          next call returns. Ctrl-C reads as 3.
//   kbhit()                non-zero when a key is waiting; consumes nothing.
//
// At start the current attribute is that of the cell under the cursor with
// blink cleared.
#ifndef TESTPAT_CONIO_H
#define TESTPAT_CONIO_H

#include <cstdint>

enum { _NOCURSOR = 0, _SOLIDCURSOR = 1, _NORMALCURSOR = 2 };
enum { BLINK = 128 };

void clrscr();
void gotoxy(int16_t x, int16_t y);
void textcolor(int16_t newcolor);
void textbackground(int16_t newcolor);
int16_t cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void _setcursortype(int16_t cur_t);
int16_t getch();
int16_t kbhit();

#endif
