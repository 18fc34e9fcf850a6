// A key pressed and released on a report's X server as a keyboard would
// press it (XTest): the reports time what follows, so no tool process is
// started for it.
#pragma once

struct _XDisplay;

namespace start_exit {

// The key of `keysym` (XK_Escape, ...); returns once the server has taken
// it.
void press_key(_XDisplay* display, unsigned long keysym);

}  // namespace start_exit
