// The displays the picture can be shown on, in the order the user counts
// them (--display, the next-display key): on an X server with RandR 1.5
// its monitors (x11_monitors.h), which may join outputs or split one;
// elsewhere SDL's displays. Asked afresh each time: monitors come, go and
// change.
#pragma once

#include <SDL.h>

#include <vector>

namespace platform::host::sdl {

struct DisplayArea {
    SDL_Rect bounds;  // on the desktop
    SDL_Rect usable;  // what the desktop's panels leave of it
};

struct Displays {
    std::vector<DisplayArea> areas;
    // X's monitors; otherwise SDL's displays, index for index.
    bool monitors = false;
};

// For `window` (which may be hidden); SDL's displays without one.
Displays displays_for(SDL_Window* window);

// The display that holds `area` (a window's): the one its centre is on,
// or else the one it overlaps most; 0 when it is on none.
int display_holding(const std::vector<DisplayArea>& displays, const SDL_Rect& area);

// A monitor at `bounds` over SDL's `outputs`: what the desktop's panels
// leave of it is what they leave of the outputs under it, joined. A
// monitor of two outputs keeps the whole of both; one of half an output,
// its half.
DisplayArea monitor_over(const SDL_Rect& bounds, const std::vector<DisplayArea>& outputs);

}  // namespace platform::host::sdl
