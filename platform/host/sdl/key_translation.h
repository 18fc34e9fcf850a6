// SDL's keys to what they mean to the virtual PC (host/key_meaning.h).
//
// Keys are read by position, SDL's scancodes, which are USB HID usages, with
// a US layout, as a PC BIOS reads them.
#pragma once

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstdint>

#include "host/key_meaning.h"

namespace platform::host::sdl {

using host::KeyMeaning;

// `modifiers` are SDL's KMOD_ bits at the moment of the key press, lock
// states included.
KeyMeaning translate_key(SDL_Scancode scancode, uint16_t modifiers);

}  // namespace platform::host::sdl
