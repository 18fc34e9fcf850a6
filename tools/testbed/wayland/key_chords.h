// Keys in xdotool's notation ("Down", "alt+Return", "ctrl+Prior", "F1"),
// turned into the presses and releases of a US PC keyboard: the chord's
// modifiers pressed in order, the key (with Shift where its symbol is on
// the second level), then all released in the opposite order. Codes are
// evdev's, as every way of typing into a compositor takes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace testpat::testbed {

struct KeyEvent {
    uint32_t evdev_code = 0;
    bool pressed = false;
};

class UsKeyboard {
  public:
    // Throws std::runtime_error when xkbcommon has no US keymap.
    UsKeyboard();
    ~UsKeyboard();
    UsKeyboard(const UsKeyboard&) = delete;
    UsKeyboard& operator=(const UsKeyboard&) = delete;

    // The events of `chord`, or empty with `problem` saying why not.
    std::vector<KeyEvent> chord(const std::string& chord, std::string& problem) const;
    // The keymap as a client passes it (XKB text format).
    std::string keymap_text() const;
    xkb_keymap* keymap() const { return keymap_; }

  private:
    bool code_of(const std::string& name, uint32_t& code, bool& shifted) const;

    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
};

}  // namespace testpat::testbed
