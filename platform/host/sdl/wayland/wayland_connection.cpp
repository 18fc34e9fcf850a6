/*
 * Tells a lost Wayland connection from a live one by asking libwayland for its recorded error and
 * the socket for a hang-up, then words the break for the user. Nothing is read from the socket
 * here.
 */
#include "host/sdl/wayland/wayland_connection.h"

#include <SDL_syswm.h>
#include <poll.h>
#include <wayland-client.h>

#include <cstring>

#include "host/sdl/wayland/wayland_log.h"
#include "host/sdl/wayland/wayland_probe.h"

namespace platform::host::sdl {

std::optional<std::string> broken_wayland_connection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_WAYLAND || info.info.wl.display == nullptr)
        return std::nullopt;
    wl_display* display = info.info.wl.display;
    // libwayland marks the connection failed once a read or a write did;
    // a socket the compositor closed may not have been read yet.
    const int error = wl_display_get_error(display);
    // No events are asked for, since poll reports POLLHUP and POLLERR regardless; the timeout of 0
    // keeps it from waiting.
    pollfd socket{wl_display_get_fd(display), 0, 0};
    const bool hung_up = poll(&socket, 1, 0) > 0 && (socket.revents & (POLLHUP | POLLERR)) != 0;
    if (error == 0 && !hung_up) return std::nullopt;
    std::string what = "the connection to Wayland compositor " + wayland_display_name() + " broke";
    // EPROTO is how libwayland records a protocol error, so the kept log message is quoted in that
    // case alone.
    if (error == EPROTO) {
        const std::string said = last_wayland_message();
        what += said.empty() ? " over a protocol error" : " (" + said + ")";
    }
    return what;
#else
    (void)window;
    return std::nullopt;
#endif
}

}  // namespace platform::host::sdl
