// <dos.h>'s vector services over the table of the running machine.
#include "console/interrupt_vectors.h"

interrupt_vector getvect(int16_t interruptno) {
    return platform::console::running_vectors().get(interruptno);
}

void setvect(int16_t interruptno, interrupt_vector isr) {
    platform::console::running_vectors().set(interruptno, isr);
}
