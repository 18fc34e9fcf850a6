// Leaving an X server as fast as a process can.
//
// SDL's own teardown waits on the X server about ten times for replies that
// change nothing (the window's attributes, the input method, the picture's
// shared memory, the connection's last sync), after the program has ended.
// At the process's end the window is destroyed instead, with the one wait
// that matters: for the server to have taken it off the screen, so that the
// picture is gone before the process is. The process's exit closes the
// connection, and the X server frees all else it held there. SDL is left
// as it is, reachable to the end, so that no leak checker counts it.
#pragma once

#include <SDL.h>

namespace platform::host::sdl {

// False, with nothing done, when `window` is not on an X server.
bool x11_destroy_for_exit(SDL_Window* window);

}  // namespace platform::host::sdl
