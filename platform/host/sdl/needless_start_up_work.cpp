#include "host/sdl/needless_start_up_work.h"

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace platform::host::sdl {

void take_no_composed_text(bool x11) {
    // The user's own setting, as the process started.
    static const std::optional<std::string> users = []() -> std::optional<std::string> {
        const char* value = std::getenv("XCOMPOSEFILE");
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }();
    if (x11) {
        setenv("XCOMPOSEFILE", "/dev/null", 1);
    } else if (users) {
        setenv("XCOMPOSEFILE", users->c_str(), 1);
    } else {
        unsetenv("XCOMPOSEFILE");
    }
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
