// A browser's key names (KeyboardEvent.code) to the PC keyboard's keys, and
// through the one key table to what they mean to the virtual PC.
#include "host/web/browser_keys.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "console/pc_keyboard.h"
#include "host/key_meaning.h"

namespace {

using platform::console::BiosKey;
using platform::console::ShiftState;
using platform::host::KeyMeaning;
using platform::host::web::usage_of_code;
using Kind = KeyMeaning::Kind;
namespace keys = platform::console::keys;

// SDL's scancodes are the same USB usages, named in SDL's own header: an
// independent statement of every number.
struct NamedKey {
    // Matched exactly, case and spaces included.
    const char* code;
    SDL_Scancode sdl;
};
// Letters, digits and function keys are sampled, because their usages run consecutively;
// EveryKeyOfThePcKeyboardHasAName builds the rest of those names in loops. In the digit runs 0
// comes after 9, so it is listed for itself.
constexpr NamedKey kNamedKeys[] = {
    {"KeyA", SDL_SCANCODE_A},
    {"KeyM", SDL_SCANCODE_M},
    {"KeyZ", SDL_SCANCODE_Z},
    {"Digit1", SDL_SCANCODE_1},
    {"Digit9", SDL_SCANCODE_9},
    {"Digit0", SDL_SCANCODE_0},
    {"Enter", SDL_SCANCODE_RETURN},
    {"Escape", SDL_SCANCODE_ESCAPE},
    {"Backspace", SDL_SCANCODE_BACKSPACE},
    {"Tab", SDL_SCANCODE_TAB},
    {"Space", SDL_SCANCODE_SPACE},
    {"Minus", SDL_SCANCODE_MINUS},
    {"Equal", SDL_SCANCODE_EQUALS},
    {"BracketLeft", SDL_SCANCODE_LEFTBRACKET},
    {"BracketRight", SDL_SCANCODE_RIGHTBRACKET},
    {"Backslash", SDL_SCANCODE_BACKSLASH},
    {"IntlHash", SDL_SCANCODE_NONUSHASH},
    {"Semicolon", SDL_SCANCODE_SEMICOLON},
    {"Quote", SDL_SCANCODE_APOSTROPHE},
    {"Backquote", SDL_SCANCODE_GRAVE},
    {"Comma", SDL_SCANCODE_COMMA},
    {"Period", SDL_SCANCODE_PERIOD},
    {"Slash", SDL_SCANCODE_SLASH},
    {"CapsLock", SDL_SCANCODE_CAPSLOCK},
    {"F1", SDL_SCANCODE_F1},
    {"F10", SDL_SCANCODE_F10},
    {"F11", SDL_SCANCODE_F11},
    {"F12", SDL_SCANCODE_F12},
    {"PrintScreen", SDL_SCANCODE_PRINTSCREEN},
    {"ScrollLock", SDL_SCANCODE_SCROLLLOCK},
    {"Pause", SDL_SCANCODE_PAUSE},
    {"Insert", SDL_SCANCODE_INSERT},
    {"Home", SDL_SCANCODE_HOME},
    {"PageUp", SDL_SCANCODE_PAGEUP},
    {"Delete", SDL_SCANCODE_DELETE},
    {"End", SDL_SCANCODE_END},
    {"PageDown", SDL_SCANCODE_PAGEDOWN},
    {"ArrowRight", SDL_SCANCODE_RIGHT},
    {"ArrowLeft", SDL_SCANCODE_LEFT},
    {"ArrowDown", SDL_SCANCODE_DOWN},
    {"ArrowUp", SDL_SCANCODE_UP},
    {"NumLock", SDL_SCANCODE_NUMLOCKCLEAR},
    {"NumpadDivide", SDL_SCANCODE_KP_DIVIDE},
    {"NumpadMultiply", SDL_SCANCODE_KP_MULTIPLY},
    {"NumpadSubtract", SDL_SCANCODE_KP_MINUS},
    {"NumpadAdd", SDL_SCANCODE_KP_PLUS},
    {"NumpadEnter", SDL_SCANCODE_KP_ENTER},
    {"Numpad1", SDL_SCANCODE_KP_1},
    {"Numpad5", SDL_SCANCODE_KP_5},
    {"Numpad9", SDL_SCANCODE_KP_9},
    {"Numpad0", SDL_SCANCODE_KP_0},
    {"NumpadDecimal", SDL_SCANCODE_KP_PERIOD},
    {"IntlBackslash", SDL_SCANCODE_NONUSBACKSLASH},
    {"ContextMenu", SDL_SCANCODE_APPLICATION},
    {"ControlLeft", SDL_SCANCODE_LCTRL},
    {"ShiftLeft", SDL_SCANCODE_LSHIFT},
    {"AltLeft", SDL_SCANCODE_LALT},
    {"MetaLeft", SDL_SCANCODE_LGUI},
    {"ControlRight", SDL_SCANCODE_RCTRL},
    {"ShiftRight", SDL_SCANCODE_RSHIFT},
    {"AltRight", SDL_SCANCODE_RALT},
    {"MetaRight", SDL_SCANCODE_RGUI},
};

TEST(BrowserKeys, EachCodeNamesTheKeySdlGivesTheSameUsage) {
    // Comparing optionals means a name that gives nothing fails with that name in the message,
    // without reading an empty value.
    for (const NamedKey& key : kNamedKeys)
        EXPECT_EQ(usage_of_code(key.code), std::optional<uint16_t>(key.sdl)) << key.code;
}

TEST(BrowserKeys, NamesThatAreNoPcKeyGiveNothing) {
    // Near misses come first: the wrong case, a trailing space, and prefixes with no letter or
    // digit after them. F13 is one past the last function key. The answer has to be nullopt, not a
    // usage of 0.
    for (const char* code : {"", "keya", "KeyA ", "Key", "Numpad", "F13", "AudioVolumeUp",
                             "NumpadEqual", "Fn", "Unidentified"})
        EXPECT_EQ(usage_of_code(code), std::nullopt) << '"' << code << '"';
}

// Every key the PC keyboard reports, in any shift state, has a browser
// name: none is out of reach from a page.
TEST(BrowserKeys, EveryKeyOfThePcKeyboardHasAName) {
    // The usages that browser names can produce. The loop over usages further down then starts
    // from the PC side and looks each reported key up in this set.
    std::set<uint16_t> named;
    for (char c = 'A'; c <= 'Z'; ++c)
        named.insert(*usage_of_code(std::string("Key") + c));
    for (char c = '0'; c <= '9'; ++c) {
        named.insert(*usage_of_code(std::string("Digit") + c));
        named.insert(*usage_of_code(std::string("Numpad") + c));
    }
    for (int n = 1; n <= 12; ++n)
        named.insert(*usage_of_code("F" + std::to_string(n)));
    // This adds the keys that follow no pattern. Names met before, such as KeyA, change nothing in
    // a set.
    for (const NamedKey& key : kNamedKeys)
        named.insert(*usage_of_code(key.code));

    // One shift at a time, beside none at all. A key counts as reported if a single state gives it
    // a meaning, so one that matters under a certain shift is still caught, such as Pause with
    // Ctrl.
    const ShiftState states[] = {
        {}, {.shift = true}, {.ctrl = true}, {.alt = true}, {.num_lock = true}};
    for (uint16_t usage = 0; usage <= platform::console::usage::kLast; ++usage) {
        bool reported = false;
        for (const ShiftState& shifts : states)
            reported = reported || platform::host::key_meaning(usage, shifts).kind != Kind::Nothing;
        // The check runs one way: a browser name for a key that means nothing to the PC is no
        // failure.
        if (reported) {
            EXPECT_TRUE(named.count(usage)) << "usage " << usage;
        }
    }
}

// The keys testpat's screens act on, named as a browser names them.
struct PressCase {
    const char* code;
    ShiftState shifts;
    // What key_meaning must return for the press, compared as a whole. Presses that are commands
    // to the host have a kind but no key.
    KeyMeaning meaning;
};

// Wraps a BIOS key as the meaning of an ordinary key press, so that the table below can list plain
// keys.
KeyMeaning typed(BiosKey key) {
    return {Kind::Key, key};
}

TEST(BrowserKeys, TheProgramsKeysReachItThroughTheOneTable) {
    // The scan code stays with the key while the character follows the shifts: Shift and Caps Lock
    // each turn KeyH into 'H' with the same 0x23. Numpad8 is the up arrow until Num Lock makes it
    // the character 8. Alt+Enter and Ctrl+Pause give a kind other than Key.
    const PressCase cases[] = {
        {"Enter", {}, typed(keys::kEnter)},
        {"NumpadEnter", {}, typed(keys::kEnter)},
        {"Escape", {}, typed(keys::kEscape)},
        {"F1", {}, typed(keys::kF1)},
        {"ArrowUp", {}, typed(keys::kUp)},
        {"ArrowDown", {}, typed(keys::kDown)},
        {"ArrowLeft", {}, typed(keys::kLeft)},
        {"ArrowRight", {}, typed(keys::kRight)},
        {"PageUp", {}, typed(keys::kPageUp)},
        {"PageDown", {}, typed(keys::kPageDown)},
        {"PageUp", {.ctrl = true}, typed(keys::kCtrlPageUp)},
        {"PageDown", {.ctrl = true}, typed(keys::kCtrlPageDown)},
        {"Numpad8", {}, typed(keys::kUp)},
        {"Numpad8", {.num_lock = true}, typed(BiosKey{0x48, '8'})},
        {"KeyH", {.shift = true}, typed(BiosKey{0x23, 'H'})},
        {"KeyH", {.caps_lock = true}, typed(BiosKey{0x23, 'H'})},
        {"Semicolon", {}, typed(BiosKey{0x27, ';'})},
        {"KeyC", {.ctrl = true}, typed(keys::kCtrlC)},
        {"Enter", {.alt = true}, {Kind::ToggleFullScreen}},
        {"Pause", {.ctrl = true}, {Kind::CtrlBreak}},
        {"ShiftLeft", {.shift = true}, {}},
        {"MetaLeft", {}, {}},
    };
    for (const PressCase& c : cases) {
        const auto usage = usage_of_code(c.code);
        // Stops the test on an unknown name, because the next line reads the optional's value.
        ASSERT_TRUE(usage) << c.code;
        EXPECT_EQ(platform::host::key_meaning(*usage, c.shifts), c.meaning) << c.code;
    }
}

// Alt+PgUp and Alt+PgDn stand in for the keys browsers keep, the grey keys
// only: the keypad's 9 and 3 with Alt type a character's code on a PC.
TEST(BrowserKeys, AltPageKeysStandInForCtrlPageKeys) {
    using platform::host::web::stand_in_key;
    struct Case {
        const char* code;
        ShiftState shifts;
        // nullopt when nothing stands in for the press.
        std::optional<BiosKey> key;
    };
    const Case cases[] = {
        {"PageUp", {.alt = true}, keys::kCtrlPageUp},
        {"PageDown", {.alt = true}, keys::kCtrlPageDown},
        {"PageUp", {.shift = true, .alt = true}, keys::kCtrlPageUp},
        {"PageUp", {}, std::nullopt},
        {"PageDown", {.ctrl = true}, std::nullopt},
        {"PageUp", {.ctrl = true, .alt = true}, std::nullopt},
        {"Numpad9", {.alt = true}, std::nullopt},
        {"Numpad3", {.alt = true}, std::nullopt},
        {"ArrowUp", {.alt = true}, std::nullopt},
        {"KeyS", {.alt = true}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto usage = usage_of_code(c.code);
        ASSERT_TRUE(usage) << c.code;
        EXPECT_EQ(stand_in_key(*usage, c.shifts), c.key) << c.code;
    }
    // The words they would give of their own are none of the program's.
    for (const char* code : {"PageUp", "PageDown"}) {
        // This asks key_meaning directly, without stand_in_key, and so gets what Alt with the page
        // key would deliver if nothing replaced it.
        const KeyMeaning own = platform::host::key_meaning(*usage_of_code(code), {.alt = true});
        ASSERT_EQ(own.kind, Kind::Key) << code;
        for (const uint8_t read : {13, 27, 59, 72, 80, 75, 77, 73, 81, 132, 118})
            EXPECT_NE(own.key.scan, read) << code;
        // A character of 0 is how the BIOS marks a key that has just a scan code to tell it by,
        // which is why the loop above compares scan codes.
        EXPECT_EQ(own.key.character, 0) << code;
    }
}

}  // namespace
