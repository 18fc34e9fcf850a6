// Whether the connection SDL's Wayland driver holds has broken: the
// compositor went away (its end of the socket closed) or ended the
// connection over a protocol error. SDL 2.26 then posts the same quit event
// as the window's close; the host tells the two apart by asking here.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

namespace platform::host::sdl {

// What broke, for "the display was lost: ..."; nullopt while the
// connection holds, and on other video drivers.
std::optional<std::string> broken_wayland_connection(SDL_Window* window);

}  // namespace platform::host::sdl
