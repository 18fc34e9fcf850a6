/*
 * Translates the keysym to the keycode XTest takes, then sends press and release and waits once
 * for both.
 */
#include "xtest_keys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace start_exit {

void press_key(Display* display, unsigned long keysym) {
    const KeyCode key = XKeysymToKeycode(display, keysym);
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    XSync(display, False);
}

}  // namespace start_exit
