// Fuzz target: any key the host can report, with any modifiers and lock
// states, read from the input four bytes at a time. The translation never
// fails, host keys come only from Alt+Enter and Alt+S, Ctrl-Break only from Ctrl with
// Pause or Scroll Lock, a key always carries a code, and the keys the
// patterns steer by read the same whatever Shift and the locks say.
#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstdint>
#include <cstdlib>

#include "host/sdl/key_translation.h"

namespace {

using platform::host::sdl::KeyMeaning;
using platform::host::sdl::translate_key;

void check(bool condition) {
    if (!condition) std::abort();
}

struct Steering {
    SDL_Scancode scancode;
    uint8_t scan;
};
// The grey keys: neither Shift nor a lock changes them.
constexpr Steering kSteering[] = {
    {SDL_SCANCODE_UP, 72},    {SDL_SCANCODE_DOWN, 80},   {SDL_SCANCODE_LEFT, 75},
    {SDL_SCANCODE_RIGHT, 77}, {SDL_SCANCODE_PAGEUP, 73}, {SDL_SCANCODE_PAGEDOWN, 81},
};

void check_one(SDL_Scancode scancode, uint16_t modifiers) {
    const KeyMeaning meaning = translate_key(scancode, modifiers);
    check(meaning == translate_key(scancode, modifiers));
    const bool alt = modifiers & (KMOD_ALT | KMOD_MODE);
    const bool ctrl = modifiers & KMOD_CTRL;
    const bool enter = scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
    switch (meaning.kind) {
        case KeyMeaning::Kind::ToggleFullScreen:
        case KeyMeaning::Kind::NextDisplay:
            check(alt && enter);
            break;
        case KeyMeaning::Kind::NextPresentation:
            check(alt && !ctrl && scancode == SDL_SCANCODE_S);
            break;
        case KeyMeaning::Kind::CtrlBreak:
            check(ctrl && (scancode == SDL_SCANCODE_PAUSE || scancode == SDL_SCANCODE_SCROLLLOCK));
            break;
        case KeyMeaning::Kind::Key:
            check(meaning.key.scan != 0 || meaning.key.character != 0);
            break;
        case KeyMeaning::Kind::Nothing:
            break;
    }
    if (alt && (enter || (scancode == SDL_SCANCODE_S && !ctrl)))
        check(meaning.kind != KeyMeaning::Kind::Key);
    for (const Steering& key : kSteering) {
        if (scancode != key.scancode || alt) continue;
        check(meaning.kind == KeyMeaning::Kind::Key && meaning.key.character == 0);
        if (!ctrl) check(meaning.key.scan == key.scan);
        if (ctrl && scancode == SDL_SCANCODE_PAGEUP) check(meaning.key.scan == 132);
        if (ctrl && scancode == SDL_SCANCODE_PAGEDOWN) check(meaning.key.scan == 118);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (size_t at = 0; at + 4 <= size; at += 4) {
        // Scancodes SDL can deliver lie below SDL_NUM_SCANCODES; a little
        // beyond is tried too, within what the enumeration can hold.
        const int scancode = (data[at] | data[at + 1] << 8) % 1024;
        const auto modifiers = static_cast<uint16_t>(data[at + 2] | data[at + 3] << 8);
        check_one(static_cast<SDL_Scancode>(scancode), modifiers);
    }
    return 0;
}
