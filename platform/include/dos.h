// dos.h - interrupt vectors and port input.
//
//   getvect(n)        the handler interrupt n calls now.
//   setvect(n, h)     make interrupt n call h. Interrupt 0x1B is the BIOS
//                     Ctrl-Break: Ctrl+Break in the window, and SIGINT from
//                     the terminal that started the program, call whatever
//                     it holds. The handler in place at start ends the
//                     program as Ctrl-C normally does.
//   inportb(port)     read an I/O port. 0x3DA is the VGA input status
//                     register 1: bit 3 is set during vertical retrace.
//                     Reading it never spins the host's processor: a read
//                     that would see the same retrace bit as the previous
//                     one waits until the bit changes.
#ifndef TESTPAT_DOS_H
#define TESTPAT_DOS_H

#include <cstdint>

// An interrupt handler. It runs between two steps of the program, never
// inside one, so it may touch nothing the program is using.
using interrupt_vector = void (*)();

interrupt_vector getvect(int16_t interruptno);
void setvect(int16_t interruptno, interrupt_vector isr);
uint8_t inportb(uint16_t portid);

#endif
