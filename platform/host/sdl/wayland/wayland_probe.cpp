/*
 * Looks at the compositor over a connection of its own, gathers what it announces through
 * listeners that fill one Seen, and turns that into a WaylandCompositor. Each round trip waits for
 * the answers to the requests before it: first the globals, then the seat's capabilities, then the
 * keyboard's keymap. A step is taken only if the one before succeeded and found what it needs.
 */
#include "host/sdl/wayland/wayland_probe.h"

#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "host/sdl/wayland/wayland_log.h"

namespace platform::host::sdl {

namespace {

// In the order a reader meets them: the surface, its buffers, the window,
// the input, the screens.
constexpr std::array<std::string_view, 5> kNeeded = {"wl_compositor", "wl_shm", "xdg_wm_base",
                                                     "wl_seat", "wl_output"};

// The listeners get its address as their data, so it must outlive every round trip on the
// connection.
struct Seen {
    std::set<std::string> globals;
    wl_seat* seat = nullptr;
    uint32_t capabilities = 0;
    bool keymap = false;
};

void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* seen = static_cast<Seen*>(data);
    seen->globals.insert(interface);
    // Only the first seat is bound, at version 1, which already has the capabilities and keymap
    // events. Several outputs announce the same interface name, which the set keeps once.
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && seen->seat == nullptr)
        seen->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
}
void on_global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {on_global, on_global_remove};

void on_capabilities(void* data, wl_seat*, uint32_t capabilities) {
    static_cast<Seen*>(data)->capabilities = capabilities;
}
void on_seat_name(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = {on_capabilities, on_seat_name};

void on_keymap(void* data, wl_keyboard*, uint32_t, int32_t fd, uint32_t) {
    static_cast<Seen*>(data)->keymap = true;
    // The descriptor belongs to the receiver, so it would leak if left open. The keymap itself is
    // not read; its arrival is all that counts.
    close(fd);
}
void on_enter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void on_leave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void on_key(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void on_modifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void on_repeat_info(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener kKeyboardListener = {on_keymap, on_enter,     on_leave,
                                                on_key,    on_modifiers, on_repeat_info};

// Why libwayland could not connect: what it logged, or what the system
// said.
std::string connect_failure(int error) {
    // The library's own words come first; a missing socket, or one nobody listens on, gets a plain
    // phrase, and other errors the system's text.
    if (std::string said = last_wayland_message(); !said.empty()) return said;
    if (error == ENOENT || error == ECONNREFUSED) return "no compositor there";
    return std::strerror(error);
}

}  // namespace

std::string wayland_display_name() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return name != nullptr && *name != '\0' ? name : "wayland-0";
}

std::vector<std::string> missing_for_sdl(const std::set<std::string>& offered) {
    std::vector<std::string> missing;
    // The result follows the order of kNeeded, not the alphabetical order of the set.
    for (const std::string_view needed : kNeeded)
        if (!offered.contains(std::string(needed))) missing.emplace_back(needed);
    return missing;
}

std::string WaylandCompositor::describe() const {
    std::string text = "wayland on " + name;
    if (!reachable && !unreachable_because.empty()) {
        text += " (" + unreachable_because + ")";
    } else if (!missing.empty()) {
        text += " without ";
        // Three names read as "wl_shm, wl_seat and wl_output": nothing before the first, " and "
        // before the last, a comma elsewhere.
        for (size_t i = 0; i < missing.size(); ++i)
            text += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + missing[i];
    } else if (keyboard_without_keymap) {
        text += ", whose keyboard has no keymap until a key is typed";
    }
    return text;
}

WaylandCompositor probe_wayland_compositor() {
    WaylandCompositor compositor;
    compositor.name = wayland_display_name();
    // The handler goes in before connecting so that a failure's message is caught, and older text
    // is dropped so that it cannot pass for this failure's reason.
    keep_wayland_log();
    forget_wayland_log();
    errno = 0;
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        compositor.unreachable_because = connect_failure(errno);
        return compositor;
    }

    Seen seen;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &seen);
    compositor.reachable = wl_display_roundtrip(display) >= 0;
    if (compositor.reachable && seen.seat != nullptr) {
        wl_seat_add_listener(seen.seat, &kSeatListener, &seen);
        compositor.reachable = wl_display_roundtrip(display) >= 0;
        if (compositor.reachable && (seen.capabilities & WL_SEAT_CAPABILITY_KEYBOARD)) {
            // A keyboard made now gets the seat's keymap at once, or none
            // until someone types: what SDL's keyboard would get.
            wl_keyboard* keyboard = wl_seat_get_keyboard(seen.seat);
            wl_keyboard_add_listener(keyboard, &kKeyboardListener, &seen);
            compositor.reachable = wl_display_roundtrip(display) >= 0;
            // A failed round trip proves nothing about the keymap, so its absence counts only
            // while the compositor is reachable.
            compositor.keyboard_without_keymap = compositor.reachable && !seen.keymap;
            wl_keyboard_destroy(keyboard);
        }
    }
    compositor.missing = missing_for_sdl(seen.globals);

    // The proxies go before the connection they belong to.
    if (seen.seat != nullptr) wl_seat_destroy(seen.seat);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return compositor;
}

}  // namespace platform::host::sdl
