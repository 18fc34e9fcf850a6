// The monitors of an X server as RandR says they are now. SDL 2.26 learns
// of monitors coming and going but not of one whose mode someone changed
// (xrandr --mode): it keeps the old size. The screen asks the server itself
// when RandR says the screen changed.
#pragma once

#include <SDL.h>

#include <optional>

namespace platform::host::sdl {

// Has the X server tell the program when its screen or monitors change, as
// well as SDL's own RandR news. Nothing when `window` is not on X.
void listen_for_monitor_changes(SDL_Window* window);

// Whether `event` is such news (a window-system event; see x11_window_guard.h
// for which reach the queue).
bool monitors_changed_by(const SDL_Event& event);

// Where the monitor showing the top left corner of `window` is now, on the
// X server; nothing when `window` is not on X or no monitor shows it.
std::optional<SDL_Rect> monitor_now_under(SDL_Window* window);

}  // namespace platform::host::sdl
