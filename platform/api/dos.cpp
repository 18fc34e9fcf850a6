// <dos.h> over the active machine.
#include <dos.h>

#include "runtime/machine.h"

using platform::runtime::active_machine;

// The machine is looked up on each call, so the handler comes from the table of the one active
// now.
interrupt_vector getvect(int16_t interruptno) {
    return active_machine().vectors().get(interruptno);
}

void setvect(int16_t interruptno, interrupt_vector isr) {
    active_machine().vectors().set(interruptno, isr);
}

uint8_t inportb(uint16_t portid) {
    return active_machine().read_port(portid);
}
