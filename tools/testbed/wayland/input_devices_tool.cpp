// A keyboard and a mouse plugged into a Wayland compositor for a whole
// test, as a user's are. On wlroots compositors one virtual keyboard (the
// protocol zwp_virtual_keyboard_v1) with a full US layout, made the seat's
// keyboard before any client starts, and one virtual pointer
// (zwlr_virtual_pointer_v1); on kwin its fake input device
// (org_kde_kwin_fake_input, which takes evdev codes through kwin's own
// keyboard; kwin lets only clients of the compositor's own account use it).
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
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "testbed/wayland/key_chords.h"
#include "testbed/wayland/tool_commands.h"

namespace {

using testpat::testbed::answer;
using testpat::testbed::KeyEvent;
using testpat::testbed::read_command;
using testpat::testbed::UsKeyboard;

// The protocols' interfaces, declared by hand: the requests this tool
// makes, in each protocol's order, and no events.
extern const wl_interface virtual_keyboard_interface;

const wl_interface* create_types[] = {&wl_seat_interface, &virtual_keyboard_interface};
const wl_interface* no_types[] = {nullptr, nullptr, nullptr, nullptr, nullptr};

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

// kwin's, up to version 4.
const wl_message fake_input_requests[] = {
    {"authenticate", "ss", no_types},  {"pointer_motion", "ff", no_types},
    {"button", "uu", no_types},        {"axis", "uf", no_types},
    {"touch_down", "2uff", no_types},  {"touch_motion", "2uff", no_types},
    {"touch_up", "2u", no_types},      {"touch_cancel", "2", no_types},
    {"touch_frame", "2", no_types},    {"pointer_motion_absolute", "3ff", no_types},
    {"keyboard_key", "4uu", no_types},
};
constexpr uint32_t kAuthenticate = 0;
constexpr uint32_t kFakePointerAbsolute = 9;
constexpr uint32_t kFakeKey = 10;
const wl_interface fake_input_interface = {"org_kde_kwin_fake_input", 4, 11,
                                           fake_input_requests,       0, nullptr};

struct Globals {
    wl_seat* seat = nullptr;
    wl_proxy* manager = nullptr;
    wl_proxy* pointer_manager = nullptr;
    wl_proxy* fake_input = nullptr;
};

void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface,
               uint32_t version) {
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
    if (std::strcmp(interface, fake_input_interface.name) == 0 && version >= 4)
        globals->fake_input =
            static_cast<wl_proxy*>(wl_registry_bind(registry, name, &fake_input_interface, 4));
}
void on_global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registry_listener = {on_global, on_global_remove};

uint32_t milliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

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

// Whatever the compositor takes keys and pointer motion through.
class Devices {
  public:
    virtual ~Devices() = default;
    virtual void key(uint32_t evdev_code, bool pressed) = 0;
    // Empty, or why not.
    virtual std::string move_pointer(uint32_t x, uint32_t y, uint32_t width, uint32_t height) = 0;
};

// wlroots' virtual keyboard and pointer. A virtual keyboard's modifiers are
// the client's to send.
class VirtualDevices final : public Devices {
  public:
    VirtualDevices(const Globals& globals, const UsKeyboard& keyboard)
        : keymap_(keyboard.keymap()), state_(xkb_state_new(keymap_)) {
        const std::string text = keyboard.keymap_text();
        const int fd = keymap_file(text);
        if (fd < 0) throw std::runtime_error("cannot pass the keymap");
        keyboard_ = wl_proxy_marshal_flags(globals.manager, 0, &virtual_keyboard_interface, 1, 0,
                                           globals.seat, nullptr);
        wl_proxy_marshal_flags(keyboard_, kKeymap, nullptr, 1, 0, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1,
                               fd, static_cast<uint32_t>(text.size() + 1));
        close(fd);
        if (globals.pointer_manager != nullptr)
            pointer_ =
                wl_proxy_marshal_flags(globals.pointer_manager, 0, &virtual_pointer_interface, 1, 0,
                                       globals.seat, nullptr);
        // Modifiers from a keyboard make it the seat's keyboard: clients
        // that come later get its keymap at once.
        send_modifiers();
    }
    ~VirtualDevices() override {
        if (pointer_ != nullptr)
            wl_proxy_marshal_flags(pointer_, kPointerDestroy, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
        wl_proxy_marshal_flags(keyboard_, kDestroy, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
        xkb_state_unref(state_);
    }

    void key(uint32_t evdev_code, bool pressed) override {
        wl_proxy_marshal_flags(
            keyboard_, kKey, nullptr, 1, 0, milliseconds(), evdev_code,
            pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
        const xkb_state_component changed =
            xkb_state_update_key(state_, evdev_code + 8, pressed ? XKB_KEY_DOWN : XKB_KEY_UP);
        if (changed & (XKB_STATE_MODS_DEPRESSED | XKB_STATE_MODS_LATCHED | XKB_STATE_MODS_LOCKED |
                       XKB_STATE_LAYOUT_EFFECTIVE))
            send_modifiers();
    }

    std::string move_pointer(uint32_t x, uint32_t y, uint32_t width, uint32_t height) override {
        if (pointer_ == nullptr) return "the compositor offers no virtual pointers";
        wl_proxy_marshal_flags(pointer_, kMotionAbsolute, nullptr, 1, 0, milliseconds(), x, y,
                               width, height);
        wl_proxy_marshal_flags(pointer_, kFrame, nullptr, 1, 0);
        return "";
    }

  private:
    void send_modifiers() {
        wl_proxy_marshal_flags(keyboard_, kModifiers, nullptr, 1, 0,
                               xkb_state_serialize_mods(state_, XKB_STATE_MODS_DEPRESSED),
                               xkb_state_serialize_mods(state_, XKB_STATE_MODS_LATCHED),
                               xkb_state_serialize_mods(state_, XKB_STATE_MODS_LOCKED),
                               xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE));
    }

    xkb_keymap* keymap_;
    xkb_state* state_;
    wl_proxy* keyboard_ = nullptr;
    wl_proxy* pointer_ = nullptr;
};

// kwin's fake input: its keys go through kwin's own keyboard and keymap.
class KwinFakeInput final : public Devices {
  public:
    explicit KwinFakeInput(wl_proxy* fake_input) : fake_input_(fake_input) {
        wl_proxy_marshal_flags(fake_input_, kAuthenticate, nullptr, 4, 0, "testpat tests",
                               "the test's keyboard");
    }

    void key(uint32_t evdev_code, bool pressed) override {
        wl_proxy_marshal_flags(
            fake_input_, kFakeKey, nullptr, 4, 0, evdev_code,
            pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    }

    // kwin takes the place in its own layout, in its logical pixels.
    std::string move_pointer(uint32_t x, uint32_t y, uint32_t, uint32_t) override {
        wl_proxy_marshal_flags(fake_input_, kFakePointerAbsolute, nullptr, 4, 0,
                               wl_fixed_from_int(static_cast<int>(x)),
                               wl_fixed_from_int(static_cast<int>(y)));
        return "";
    }

  private:
    wl_proxy* fake_input_;
};

int fail(const std::string& why) {
    std::fprintf(stderr, "wayland_input: %s\n", why.c_str());
    answer("error: " + why);
    return 1;
}

// Each command, answered; until the input ends.
void serve(wl_display* display, const UsKeyboard& keyboard, Devices& devices) {
    while (const std::optional<std::string> line = read_command()) {
        std::istringstream words(*line);
        std::string command;
        words >> command;
        std::string problem;
        if (command == "key") {
            std::string chord;
            words >> chord;
            for (const KeyEvent& event : keyboard.chord(chord, problem))
                devices.key(event.evdev_code, event.pressed);
        } else if (command == "pointer") {
            uint32_t x = 0, y = 0, width = 0, height = 0;
            if (!(words >> x >> y >> width >> height) || x >= width || y >= height) {
                problem = "no place in \"" + *line + "\"";
            } else {
                problem = devices.move_pointer(x, y, width, height);
            }
        } else if (!command.empty()) {
            problem = "unknown command \"" + command + "\"";
        } else {
            continue;
        }
        if (problem.empty() && wl_display_roundtrip(display) < 0)
            problem = "the compositor went away";
        if (!answer(problem.empty() ? "ok" : "error: " + problem)) break;
    }
}

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) return fail("cannot connect to the compositor");
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &globals);
    wl_display_roundtrip(display);
    if (globals.seat == nullptr || (globals.manager == nullptr && globals.fake_input == nullptr))
        return fail("the compositor offers no seat, or no virtual keyboards or fake input");
    try {
        const UsKeyboard keyboard;
        std::unique_ptr<Devices> devices;
        if (globals.manager != nullptr) {
            devices = std::make_unique<VirtualDevices>(globals, keyboard);
        } else {
            devices = std::make_unique<KwinFakeInput>(globals.fake_input);
        }
        if (wl_display_roundtrip(display) < 0) return fail("the compositor went away");
        answer("ready");
        serve(display, keyboard, *devices);
        devices.reset();
    } catch (const std::runtime_error& e) {
        return fail(e.what());
    }
    if (globals.pointer_manager != nullptr) wl_proxy_destroy(globals.pointer_manager);
    if (globals.manager != nullptr) wl_proxy_destroy(globals.manager);
    if (globals.fake_input != nullptr) wl_proxy_destroy(globals.fake_input);
    wl_seat_destroy(globals.seat);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
