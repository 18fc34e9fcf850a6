// The monitors of an X server as RandR says they are now.
//
// SDL 2.26 takes each output for a display. RandR 1.5 says what a person
// sees as one: a monitor, which may join several outputs (the tiles of a
// tiled panel) or be part of one (a wide panel split in two, xrandr
// --setmonitor). Its list is the server's, primary first.
//
// SDL also learns of monitors coming and going but not of one whose mode
// someone changed (xrandr --mode): it keeps the old size. The screen asks
// the server itself when RandR says the screen changed.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

namespace platform::host::sdl {

// Has the X server tell the program when its screen or monitors change, as
// well as SDL's own RandR news. Nothing when `window` is not on X.
void listen_for_monitor_changes(SDL_Window* window);

// Whether `event` is such news (a window-system event; see x11_window_guard.h
// for which reach the queue).
bool monitors_changed_by(const SDL_Event& event);

// Where each monitor of the X screen `window` is on stands now; nothing
// when `window` is not on X, the server has no RandR 1.5, or the X display
// has several screens.
std::optional<std::vector<SDL_Rect>> x11_monitors(SDL_Window* window);

// Where the CRTC showing the top left corner of `window` is now, on the
// X server; nothing when `window` is not on X or no CRTC shows it. For a
// server without RandR 1.5.
std::optional<SDL_Rect> monitor_now_under(SDL_Window* window);

}  // namespace platform::host::sdl
