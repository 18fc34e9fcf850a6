#include "host/sdl/needless_start_up_work.h"

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace platform::host::sdl {

void take_no_composed_text() {
    setenv("XCOMPOSEFILE", "/dev/null", 1);
}

void start_events_without_starting_a_bus() {
    std::optional<std::string> display;
    if (const char* value = std::getenv("DISPLAY")) display = value;
    if (display) unsetenv("DISPLAY");
    // A failure here fails again, with its reason, as the video starts.
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    if (display) setenv("DISPLAY", display->c_str(), 1);
}

}  // namespace platform::host::sdl
