#include "host/sdl/key_translation.h"

namespace platform::host::sdl {

// SDL numbers its scancodes by USB HID usage.
static_assert(SDL_SCANCODE_A == 0x04 && SDL_SCANCODE_RETURN == 0x28 && SDL_SCANCODE_PAUSE == 0x48 &&
              SDL_SCANCODE_KP_ENTER == 0x58 && SDL_SCANCODE_KP_PERIOD == 0x63);

KeyMeaning translate_key(SDL_Scancode scancode, uint16_t modifiers) {
    if (scancode < 0) return {};
    console::ShiftState shifts;
    // AltGr is the right Alt to the BIOS, whatever the host's layout makes of it.
    shifts.alt = modifiers & (KMOD_ALT | KMOD_MODE);
    shifts.ctrl = modifiers & KMOD_CTRL;
    shifts.shift = modifiers & KMOD_SHIFT;
    shifts.caps_lock = modifiers & KMOD_CAPS;
    shifts.num_lock = modifiers & KMOD_NUM;
    return key_meaning(static_cast<uint16_t>(scancode), shifts);
}

}  // namespace platform::host::sdl
