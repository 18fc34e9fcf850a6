// Full screen on an X server without SDL's full-screen flag.
//
// SDL 2's full screen under X11 waits after every change of it: up to 100 ms,
// in 10 ms sleeps, for the window to move or change size, both when the
// window is made and when it is destroyed. A window that already covers the
// display never does, so the wait is always the whole 100 ms, with or
// without a window manager. The same picture comes up at once from a
// borderless window of the display's size, which covers it whether a window
// manager runs or not; the window manager is told it is a full-screen window
// (_NET_WM_STATE_FULLSCREEN, so that it keeps panels and frames off it) by
// requests that wait for no reply.
#pragma once

#include <SDL.h>

namespace platform::host::sdl {

// Whether `window` is on an X server, where these are used.
bool on_x11(SDL_Window* window);

// Of a window not yet shown: the state the window manager finds on it when
// it is shown says full screen.
void mark_full_screen_before_shown(SDL_Window* window);

// Of a shown window: asks the window manager to make it full screen or
// not. Where none runs, nothing changes.
void ask_full_screen(SDL_Window* window, bool full_screen);

// Of a shown full-screen window, which the user cannot resize: moved and
// sized to `bounds` where it stands among the other windows. SDL raises
// such a window above all others when it sizes it; fitted to a display
// that changed under it, a window another program put over it since (a
// second testpat, with the keys) would be hidden. SDL knows the new size
// on return. False, with nothing done, when `window` is not on X.
bool fit_in_place(SDL_Window* window, const SDL_Rect& bounds);

}  // namespace platform::host::sdl
