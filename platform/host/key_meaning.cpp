/*
 * Tests the host's own chords and Ctrl-Break before asking typed_key, so none of them is typed to
 * the program; a key typed_key has no word for means Nothing.
 */
#include "host/key_meaning.h"

namespace platform::host {

namespace {
bool is_enter(uint16_t usage) {
    return usage == console::usage::kEnter || usage == console::usage::kKeypadEnter;
}
}  // namespace

KeyMeaning key_meaning(uint16_t usage, console::ShiftState shifts) {
    if (shifts.alt && is_enter(usage))
        return {shifts.shift ? KeyMeaning::Kind::NextDisplay : KeyMeaning::Kind::ToggleFullScreen};
    // Ctrl must be up here, unlike for Alt+Enter: Ctrl+Alt+S goes on to typed_key.
    if (shifts.alt && !shifts.ctrl && usage == console::usage::kS)
        return {KeyMeaning::Kind::NextPresentation};
    if (shifts.ctrl && (usage == console::usage::kPause || usage == console::usage::kScrollLock))
        return {KeyMeaning::Kind::CtrlBreak};
    if (const auto key = console::typed_key(usage, shifts)) return {KeyMeaning::Kind::Key, *key};
    return {};
}

}  // namespace platform::host
