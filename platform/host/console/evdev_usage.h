// Linux's key codes (linux/input-event-codes.h) as the USB HID usages of
// page 7 that the PC keyboard table is keyed by (console/pc_keyboard.h).
//
// Only the keys of a PC keyboard have a usage here; media keys, power
// buttons and the like give nothing.
#pragma once

#include <cstdint>
#include <optional>

namespace platform::host::console_host {

std::optional<uint16_t> usage_of_key_code(uint16_t code);

}  // namespace platform::host::console_host
