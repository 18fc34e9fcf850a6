// The keyboard focus of a full-screen window on an X server with no window
// manager. There nobody gives a window the focus: when the window that had
// it goes away (another testpat that was started first and ended last),
// keys go nowhere. So a full-screen window takes the focus itself when it
// is mapped and whenever it is exposed again, where no window manager runs;
// where one runs, focus is its business. Other video drivers: nothing.
#pragma once

#include <SDL.h>

namespace platform::host::sdl {

// Whether a window manager runs on the X server `window` is on (EWMH's
// _NET_SUPPORTING_WM_CHECK names a live window); true where the window is
// not on X.
bool window_manager_runs(SDL_Window* window);

}  // namespace platform::host::sdl
