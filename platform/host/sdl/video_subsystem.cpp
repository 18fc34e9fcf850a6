#include "host/sdl/video_subsystem.h"

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/sdl/display_unavailable.h"
#include "host/sdl/needless_start_up_work.h"
#include "host/sdl/sdl_error.h"
#include "host/sdl/video_drivers.h"
#include "host/sdl/wayland/wayland_probe.h"

namespace platform::host::sdl {

VideoSubsystem::VideoSubsystem() {
    // Signals are the run time's business (SIGINT is Ctrl-Break, not quit).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Lines must stay one source pixel wide: never interpolate.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // A test pattern must stay on the monitor while the user looks at it.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    start_events_without_starting_a_bus();

    // A driver the user names is the one to use.
    if (const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER); named != nullptr) {
        take_no_composed_text(std::string(named) == "x11");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw DisplayUnavailable("cannot open a display: " + sdl_error());
        return;
    }
    std::vector<std::string> available;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
        available.emplace_back(SDL_GetVideoDriver(i));
    const bool wayland_reachable =
        std::getenv("WAYLAND_DISPLAY") != nullptr || std::getenv("XDG_RUNTIME_DIR") != nullptr;
    // SDL says only "<driver> not available": the drivers tried say more.
    std::string tried;
    for (const std::string& driver : video_drivers_to_try(available, wayland_reachable)) {
        // SDL's Wayland driver crashes or hangs on a compositor that lacks
        // what it needs: such a compositor is passed over.
        if (driver == "wayland") {
            const WaylandCompositor compositor = probe_wayland_compositor();
            if (!compositor.usable()) {
                tried += (tried.empty() ? "" : ", ") + compositor.describe();
                continue;
            }
        }
        take_no_composed_text(driver == "x11");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return;
        tried += (tried.empty() ? "" : ", ") + driver;
        const char* display = std::getenv("DISPLAY");
        if (driver == "x11" && display != nullptr) tried += std::string(" on ") + display;
    }
    throw DisplayUnavailable("cannot open a display (tried " + (tried.empty() ? "none" : tried) +
                             ")");
}

VideoSubsystem::~VideoSubsystem() {
    if (!quit_) return;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

}  // namespace platform::host::sdl
