/*
 * Keeps the latest libwayland message in one fixed buffer under a lock, each new one replacing the
 * last, and hands it out trimmed for use inside a sentence.
 */
#include "host/sdl/wayland/wayland_log.h"

#include <wayland-client.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string_view>

namespace platform::host::sdl {

namespace {

// libwayland's handler takes no context, and SDL's threads may log too.
std::mutex kept_lock;
std::array<char, 256> kept{};

void keep(const char* format, va_list arguments) {
    // Formatted outside the lock, and cut at 255 characters.
    std::array<char, 256> line{};
    std::vsnprintf(line.data(), line.size(), format, arguments);
    const std::lock_guard lock(kept_lock);
    kept = line;
}

}  // namespace

void keep_wayland_log() {
    wl_log_set_handler_client(&keep);
}

std::string last_wayland_message() {
    std::string_view line;
    std::array<char, 256> copy{};
    {
        const std::lock_guard lock(kept_lock);
        copy = kept;
    }
    line = copy.data();
    // The prefix is 7 characters long: "error: no seat.\n" comes out as "no seat".
    if (line.starts_with("error: ")) line.remove_prefix(7);
    while (!line.empty() && (line.back() == '\n' || line.back() == '.' || line.back() == ' '))
        line.remove_suffix(1);
    return std::string(line);
}

void forget_wayland_log() {
    const std::lock_guard lock(kept_lock);
    kept = {};
}

}  // namespace platform::host::sdl
