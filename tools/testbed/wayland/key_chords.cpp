/*
 * Looks key names up in a US keymap that xkbcommon compiles once per UsKeyboard, and builds press
 * and release events from what it finds. chord() splits its text at plus signs, translates the
 * leading parts through a small table of modifier names, and has code_of() search the keymap for
 * each resulting name. Failures in a chord come back as an empty list with a message, while a
 * keymap that cannot be made throws from the constructor.
 */
#include "testbed/wayland/key_chords.h"

#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace testpat::testbed {

namespace {

// xkb's key codes are evdev's plus 8.
constexpr uint32_t kXkbOffset = 8;

std::optional<std::string> modifier_keysym(const std::string& name) {
    const struct {
        const char* name;
        const char* keysym;
    } modifiers[] = {
        {"shift", "Shift_L"}, {"ctrl", "Control_L"}, {"control", "Control_L"},
        {"alt", "Alt_L"},     {"super", "Super_L"},
    };
    for (const auto& modifier : modifiers)
        if (name == modifier.name) return modifier.keysym;
    return std::nullopt;
}

}  // namespace

UsKeyboard::UsKeyboard() {
    context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    keymap_ = context_ != nullptr
                  ? xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS)
                  : nullptr;
    // Covers a failed context as well as a failed keymap. The destructor does not run when a
    // constructor throws, so the context is released here; unref accepts null.
    if (keymap_ == nullptr) {
        xkb_context_unref(context_);
        throw std::runtime_error("cannot make a US keymap");
    }
}

UsKeyboard::~UsKeyboard() {
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

std::string UsKeyboard::keymap_text() const {
    // xkbcommon hands over a malloc'ed string, hence free() after the copy.
    char* text = xkb_keymap_get_as_string(keymap_, XKB_KEYMAP_FORMAT_TEXT_V1);
    std::string copy = text != nullptr ? text : "";
    std::free(text);
    return copy;
}

// The key that gives `name` on the first level, or on the second with
// Shift.
bool UsKeyboard::code_of(const std::string& name, uint32_t& code, bool& shifted) const {
    const xkb_keysym_t wanted = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
    if (wanted == XKB_KEY_NoSymbol) return false;
    // Levels are the outer loop, so a key that gives the symbol without Shift wins over one that
    // needs it, whatever their codes.
    for (xkb_level_index_t level = 0; level < 2; ++level)
        for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap_);
             key <= xkb_keymap_max_keycode(keymap_); ++key) {
            const xkb_keysym_t* syms = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(keymap_, key, 0, level, &syms);
            if (count == 1 && syms[0] == wanted) {
                code = key - kXkbOffset;
                shifted = level == 1;
                return true;
            }
        }
    return false;
}

std::vector<KeyEvent> UsKeyboard::chord(const std::string& chord, std::string& problem) const {
    std::vector<std::string> names;
    std::stringstream parts(chord);
    // A plus sign is always a separator here, so the key itself is written by its keysym name,
    // "plus".
    for (std::string part; std::getline(parts, part, '+');)
        names.push_back(part);
    if (names.empty() || names.back().empty()) {
        problem = "no key in \"" + chord + "\"";
        return {};
    }
    std::vector<uint32_t> held;
    bool unused = false;
    for (size_t i = 0; i + 1 < names.size(); ++i) {
        const std::optional<std::string> keysym = modifier_keysym(names[i]);
        uint32_t code = 0;
        if (!keysym || !code_of(*keysym, code, unused)) {
            problem = "unknown modifier \"" + names[i] + "\"";
            return {};
        }
        held.push_back(code);
    }
    uint32_t key = 0;
    bool shifted = false;
    if (!code_of(names.back(), key, shifted)) {
        problem = "unknown key \"" + names.back() + "\"";
        return {};
    }
    // For "ctrl+plus", Control is held already and Shift joins it last: Control, Shift and the key
    // go down, then the key, Shift and Control come up.
    if (shifted) {
        uint32_t shift = 0;
        code_of("Shift_L", shift, unused);
        held.push_back(shift);
    }
    std::vector<KeyEvent> events;
    for (const uint32_t code : held)
        events.push_back({code, true});
    events.push_back({key, true});
    events.push_back({key, false});
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        events.push_back({*it, false});
    return events;
}

}  // namespace testpat::testbed
