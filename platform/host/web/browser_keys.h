// A browser's names for the keys of a PC keyboard: KeyboardEvent.code, which
// names a key by its position, one for one with the USB HID usages that the
// PC keyboard table (console/pc_keyboard.h) is keyed by.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::host::web {

// The usage of the key a browser calls `code` ("KeyA", "ArrowUp",
// "NumpadEnter", ...), or nothing for a key a PC keyboard does not have.
std::optional<uint16_t> usage_of_code(std::string_view code);

}  // namespace platform::host::web
