#include "host/sdl/video_subsystem.h"

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/sdl/display_unavailable.h"
#include "host/sdl/needless_start_up_work.h"
#include "host/sdl/sdl_error.h"
#include "host/sdl/video_drivers.h"
#include "host/sdl/wayland/wayland_log.h"
#include "host/sdl/wayland/wayland_probe.h"

namespace platform::host::sdl {

namespace {

bool set(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

}  // namespace

VideoSubsystem::VideoSubsystem(const std::string& driver) {
    // Signals are the run time's business (SIGINT is Ctrl-Break, not quit).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Lines must stay one source pixel wide: never interpolate.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // A test pattern must stay on the monitor while the user looks at it.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    // Whatever libwayland has to say reaches standard error through the
    // program's one line, or not at all.
    keep_wayland_log();
    start_events_without_starting_a_bus();

    // The driver the user names (the option before SDL_VIDEODRIVER) is the
    // one to use; otherwise those that can show the picture, in turn.
    std::vector<std::string> drivers;
    const char* in_environment = std::getenv("SDL_VIDEODRIVER");
    if (!driver.empty()) {
        drivers = {driver};
    } else if (in_environment != nullptr && *in_environment != '\0') {
        drivers = named_video_drivers(in_environment);
    } else {
        std::vector<std::string> available;
        for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
            available.emplace_back(SDL_GetVideoDriver(i));
        drivers = video_drivers_to_try(
            available, {set("WAYLAND_DISPLAY") || set("XDG_RUNTIME_DIR"), set("WAYLAND_DISPLAY")});
    }
    // SDL says only "<driver> not available": the drivers tried say more.
    std::string tried;
    for (const std::string& name : drivers) {
        // SDL's Wayland driver crashes or hangs on a compositor that lacks
        // what it needs: such a compositor is passed over.
        if (name == "wayland") {
            const WaylandCompositor compositor = probe_wayland_compositor();
            if (!compositor.usable()) {
                tried += (tried.empty() ? "" : ", ") + compositor.describe();
                continue;
            }
        }
        take_no_composed_text(name == "x11");
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, name.c_str(), SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return;
        tried += (tried.empty() ? "" : ", ") + name;
        const char* display = std::getenv("DISPLAY");
        if (name == "x11" && display != nullptr) tried += std::string(" on ") + display;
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
