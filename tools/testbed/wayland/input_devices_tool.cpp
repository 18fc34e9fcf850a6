// A keyboard and a mouse plugged into a Wayland compositor for a whole
// test, as a user's are: one virtual keyboard (the wlroots protocol
// zwp_virtual_keyboard_v1) with a full US layout, made the seat's keyboard
// before any client starts, and one virtual pointer
// (zwlr_virtual_pointer_v1).
//
// A tool that makes a new virtual keyboard for every key (wtype) makes the
// seat gain and lose its only keyboard with each one, which is nothing a
// person at a keyboard does; clients then race the key to their own
// keyboard's set-up, and lose keys or, with SDL 2.26, crash.
//
//   testpat-wayland-input     (WAYLAND_DISPLAY and XDG_RUNTIME_DIR as usual)
//
// Reads commands from descriptor 3, one a line:
//   key <chord>                   a key in xdotool's notation ("Down",
//                                 "alt+Return", "ctrl+Prior"), pressed and
//                                 released
//   pointer <x> <y> <w> <h>       the pointer to (x, y) of a w x h layout
// and answers each with "ok" or "error: <why>" on the same descriptor once
// the compositor has taken it. Before the first it answers "ready" once the
// keyboard is the seat's. Ends at the end of its input.
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The protocol's two interfaces, declared by hand: the requests this tool
// makes, in the protocol's order, and no events.
extern const wl_interface virtual_keyboard_interface;

const wl_interface* create_types[] = {&wl_seat_interface, &virtual_keyboard_interface};
const wl_interface* no_types[] = {nullptr, nullptr, nullptr, nullptr};

const wl_message manager_requests[] = {{"create_virtual_keyboard", "on", create_types}};
const wl_interface manager_interface = {
    "zwp_virtual_keyboard_manager_v1", 1, 1, manager_requests, 0, nullptr};

const wl_message keyboard_requests[] = {
    {"keymap", "uhu", no_types},
    {"key", "uuu", no_types},
    {"modifiers", "uuuu", no_types},
    {"destroy", "", no_types},
};
constexpr uint32_t kKeymap = 0;
constexpr uint32_t kKey = 1;
constexpr uint32_t kModifiers = 2;
constexpr uint32_t kDestroy = 3;
const wl_interface virtual_keyboard_interface = {"zwp_virtual_keyboard_v1", 1, 4,
                                                 keyboard_requests,         0, nullptr};

extern const wl_interface virtual_pointer_interface;

const wl_interface* create_pointer_types[] = {&wl_seat_interface, &virtual_pointer_interface};
const wl_message pointer_manager_requests[] = {
    {"create_virtual_pointer", "?on", create_pointer_types},
    {"destroy", "", no_types},
};
const wl_interface pointer_manager_interface = {"zwlr_virtual_pointer_manager_v1", 1, 2,
                                                pointer_manager_requests,          0, nullptr};

const wl_message pointer_requests[] = {
    {"motion", "uff", no_types},   {"motion_absolute", "uuuuu", no_types},
    {"button", "uuu", no_types},   {"axis", "uuf", no_types},
    {"frame", "", no_types},       {"axis_source", "u", no_types},
    {"axis_stop", "uu", no_types}, {"axis_discrete", "uufi", no_types},
    {"destroy", "", no_types},
};
constexpr uint32_t kMotionAbsolute = 1;
constexpr uint32_t kFrame = 4;
constexpr uint32_t kPointerDestroy = 8;
const wl_interface virtual_pointer_interface = {"zwlr_virtual_pointer_v1", 1, 9,
                                                pointer_requests,          0, nullptr};

constexpr int kCommands = 3;

struct Globals {
    wl_seat* seat = nullptr;
    wl_proxy* manager = nullptr;
    wl_proxy* pointer_manager = nullptr;
};

void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals->seat == nullptr)
        globals->seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    if (std::strcmp(interface, manager_interface.name) == 0)
        globals->manager =
            static_cast<wl_proxy*>(wl_registry_bind(registry, name, &manager_interface, 1));
    if (std::strcmp(interface, pointer_manager_interface.name) == 0)
        globals->pointer_manager =
            static_cast<wl_proxy*>(wl_registry_bind(registry, name, &pointer_manager_interface, 1));
}
void on_global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registry_listener = {on_global, on_global_remove};

uint32_t milliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

class Keyboard {
  public:
    Keyboard(wl_display* display, wl_proxy* device, xkb_keymap* keymap)
        : display_(display), device_(device), keymap_(keymap), state_(xkb_state_new(keymap)) {}
    ~Keyboard() { xkb_state_unref(state_); }

    // One chord: its modifiers pressed in order, the key pressed and
    // released, the modifiers released. Empty, or why not.
    std::string type(const std::string& chord) {
        std::vector<std::string> names;
        std::stringstream parts(chord);
        for (std::string part; std::getline(parts, part, '+');)
            names.push_back(part);
        if (names.empty() || names.back().empty()) return "no key in \"" + chord + "\"";
        std::vector<xkb_keycode_t> held;
        for (size_t i = 0; i + 1 < names.size(); ++i) {
            const std::optional<xkb_keycode_t> code = modifier_code(names[i]);
            if (!code) return "unknown modifier \"" + names[i] + "\"";
            held.push_back(*code);
        }
        bool shifted = false;
        const std::optional<xkb_keycode_t> key = key_code(names.back(), shifted);
        if (!key) return "unknown key \"" + names.back() + "\"";
        if (shifted) held.push_back(*modifier_code("shift"));
        for (const xkb_keycode_t code : held)
            send_key(code, true);
        send_key(*key, true);
        send_key(*key, false);
        for (auto it = held.rbegin(); it != held.rend(); ++it)
            send_key(*it, false);
        return wl_display_roundtrip(display_) < 0 ? "the compositor went away" : "";
    }

    void send_modifiers() {
        wl_proxy_marshal_flags(device_, kModifiers, nullptr, 1, 0,
                               xkb_state_serialize_mods(state_, XKB_STATE_MODS_DEPRESSED),
                               xkb_state_serialize_mods(state_, XKB_STATE_MODS_LATCHED),
                               xkb_state_serialize_mods(state_, XKB_STATE_MODS_LOCKED),
                               xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE));
    }

  private:
    // Keys are sent as evdev codes, xkb's less 8; a virtual keyboard's
    // modifiers are the client's to send.
    void send_key(xkb_keycode_t code, bool pressed) {
        wl_proxy_marshal_flags(
            device_, kKey, nullptr, 1, 0, milliseconds(), code - 8,
            pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
        const xkb_state_component changed =
            xkb_state_update_key(state_, code, pressed ? XKB_KEY_DOWN : XKB_KEY_UP);
        if (changed & (XKB_STATE_MODS_DEPRESSED | XKB_STATE_MODS_LATCHED | XKB_STATE_MODS_LOCKED |
                       XKB_STATE_LAYOUT_EFFECTIVE))
            send_modifiers();
    }

    std::optional<xkb_keycode_t> modifier_code(const std::string& name) {
        const struct {
            const char* name;
            const char* keysym;
        } modifiers[] = {
            {"shift", "Shift_L"}, {"ctrl", "Control_L"}, {"control", "Control_L"},
            {"alt", "Alt_L"},     {"super", "Super_L"},
        };
        for (const auto& modifier : modifiers)
            if (name == modifier.name) {
                bool shifted = false;
                return key_code(modifier.keysym, shifted);
            }
        return std::nullopt;
    }

    // The key that gives `name` on the first level, or on the second with
    // shift.
    std::optional<xkb_keycode_t> key_code(const std::string& name, bool& shifted) {
        const xkb_keysym_t wanted = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
        if (wanted == XKB_KEY_NoSymbol) return std::nullopt;
        for (xkb_level_index_t level = 0; level < 2; ++level)
            for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap_);
                 code <= xkb_keymap_max_keycode(keymap_); ++code) {
                const xkb_keysym_t* syms = nullptr;
                const int count = xkb_keymap_key_get_syms_by_level(keymap_, code, 0, level, &syms);
                if (count == 1 && syms[0] == wanted) {
                    shifted = level == 1;
                    return code;
                }
            }
        return std::nullopt;
    }

    wl_display* display_;
    wl_proxy* device_;
    xkb_keymap* keymap_;
    xkb_state* state_;
};

// The keymap in a sealed-off memory file, as the protocol passes it.
int keymap_file(const std::string& text) {
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    if (fd < 0) return -1;
    if (write(fd, text.c_str(), text.size() + 1) != static_cast<ssize_t>(text.size() + 1)) {
        close(fd);
        return -1;
    }
    return fd;
}

bool reply(const std::string& line) {
    const std::string text = line + "\n";
    return write(kCommands, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

std::optional<std::string> read_line() {
    std::string line;
    char c = 0;
    for (;;) {
        const ssize_t got = read(kCommands, &c, 1);
        if (got <= 0) return line.empty() ? std::nullopt : std::optional<std::string>(line);
        if (c == '\n') return line;
        line += c;
    }
}

int fail(const char* why) {
    std::fprintf(stderr, "wayland_input: %s\n", why);
    reply(std::string("error: ") + why);
    return 1;
}

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) return fail("cannot connect to the compositor");
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &globals);
    wl_display_roundtrip(display);
    if (globals.seat == nullptr || globals.manager == nullptr)
        return fail("the compositor offers no seat or no virtual keyboards");

    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    xkb_keymap* keymap =
        context != nullptr ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS)
                           : nullptr;
    if (keymap == nullptr) return fail("cannot make a US keymap");
    char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    const std::string keymap_text = text;
    std::free(text);
    const int fd = keymap_file(keymap_text);
    if (fd < 0) return fail("cannot pass the keymap");

    auto* device = wl_proxy_marshal_flags(globals.manager, 0, &virtual_keyboard_interface, 1, 0,
                                          globals.seat, nullptr);
    wl_proxy_marshal_flags(device, kKeymap, nullptr, 1, 0, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                           static_cast<uint32_t>(keymap_text.size() + 1));
    close(fd);
    wl_proxy* pointer =
        globals.pointer_manager == nullptr
            ? nullptr
            : wl_proxy_marshal_flags(globals.pointer_manager, 0, &virtual_pointer_interface, 1, 0,
                                     globals.seat, nullptr);
    {
        Keyboard keyboard(display, device, keymap);
        // Modifiers from a keyboard make it the seat's keyboard: clients
        // that come later get its keymap at once.
        keyboard.send_modifiers();
        if (wl_display_roundtrip(display) < 0) return fail("the compositor went away");
        reply("ready");
        while (const std::optional<std::string> line = read_line()) {
            std::istringstream words(*line);
            std::string command;
            words >> command;
            std::string problem;
            if (command == "key") {
                std::string chord;
                words >> chord;
                problem = keyboard.type(chord);
            } else if (command == "pointer") {
                uint32_t x = 0, y = 0, width = 0, height = 0;
                if (pointer == nullptr) {
                    problem = "the compositor offers no virtual pointers";
                } else if (!(words >> x >> y >> width >> height) || x >= width || y >= height) {
                    problem = "no place in \"" + *line + "\"";
                } else {
                    wl_proxy_marshal_flags(pointer, kMotionAbsolute, nullptr, 1, 0, milliseconds(),
                                           x, y, width, height);
                    wl_proxy_marshal_flags(pointer, kFrame, nullptr, 1, 0);
                    if (wl_display_roundtrip(display) < 0) problem = "the compositor went away";
                }
            } else if (!command.empty()) {
                problem = "unknown command \"" + command + "\"";
            } else {
                continue;
            }
            if (!reply(problem.empty() ? "ok" : "error: " + problem)) break;
        }
    }
    if (pointer != nullptr)
        wl_proxy_marshal_flags(pointer, kPointerDestroy, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
    if (globals.pointer_manager != nullptr) wl_proxy_destroy(globals.pointer_manager);
    wl_proxy_marshal_flags(device, kDestroy, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
    wl_proxy_destroy(globals.manager);
    wl_seat_destroy(globals.seat);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return 0;
}
