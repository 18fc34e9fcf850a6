// A browser's names for the keys of a PC keyboard: KeyboardEvent.code, which
// names a key by its position, one for one with the USB HID usages that the
// PC keyboard table (console/pc_keyboard.h) is keyed by.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/bios_keys.h"
#include "console/pc_keyboard.h"

namespace platform::host::web {

// The usage of the key a browser calls `code` ("KeyA", "ArrowUp",
// "NumpadEnter", ...), or nothing for a key a PC keyboard does not have.
std::optional<uint16_t> usage_of_code(std::string_view code);

// A second key for one a browser keeps: Chrome in a window, and Firefox
// always (it has no Keyboard Lock), switch tabs on Ctrl+PgUp and Ctrl+PgDn,
// the Lissajous patterns' background keys. Alt+PgUp and Alt+PgDn (the grey
// keys) stand in for them: no browser keeps those, and the words they give
// on a PC (0x9900, 0xA100) are read by no screen of testpat. Nothing for
// every other key.
std::optional<console::BiosKey> stand_in_key(uint16_t usage, console::ShiftState shifts);

}  // namespace platform::host::web
