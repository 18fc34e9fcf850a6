// Host keys to the words a PC BIOS puts in its keyboard buffer.
#include "host/sdl/key_translation.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using platform::console::BiosKey;
using platform::host::sdl::KeyMeaning;
using platform::host::sdl::translate_key;
using Kind = KeyMeaning::Kind;

// Builds the expected result for a key that goes into the keyboard buffer: the scan code and the
// character together make up the BIOS word.
KeyMeaning key(uint8_t scan, uint8_t character) {
    return {Kind::Key, BiosKey{scan, character}};
}
// Keys that have no ASCII character are reported with character 0, and the scan code alone says
// which key it was.
KeyMeaning extended(uint8_t scan) {
    return key(scan, 0);
}
// A default KeyMeaning is what translate_key must return for a key it ignores, so the rows using
// this depend on the type's default values.
const KeyMeaning kNothing{};

// This relies on SDL numbering the letters in alphabetical order without gaps: 'q' is 16 after
// 'a', which gives SDL_SCANCODE_Q. It takes lower-case letters only.
SDL_Scancode letter_scancode(char c) {
    return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'a'));
}

// The letter rows of the PC keyboard and the scan code each starts at.
struct LetterRow {
    // The letters stand in the order of the keys from left to right, because PC scan codes follow
    // the position on the keyboard, not the alphabet. 's' is second in its row, so its code is
    // 0x1e + 1 = 0x1f.
    std::string_view letters;
    uint8_t first_scan;
};
// The rows hold 10, 9 and 7 letters, so the test below covers all 26.
constexpr LetterRow kLetterRows[] = {{"qwertyuiop", 0x10}, {"asdfghjkl", 0x1e}, {"zxcvbnm", 0x2c}};

// Two numberings meet here: the row and index give the PC scan code, while the letter itself gives
// the SDL scancode and the characters. For 'q' these are scan 0x10, lower case 113, upper case 81
// and control character 17.
TEST(KeyTranslation, LettersFollowShiftCapsLockCtrlAndAlt) {
    for (const LetterRow& row : kLetterRows) {
        for (size_t i = 0; i < row.letters.size(); ++i) {
            const char c = row.letters[i];
            const auto scan = static_cast<uint8_t>(row.first_scan + i);
            const auto lower = static_cast<uint8_t>(c);
            const auto upper = static_cast<uint8_t>(c - 'a' + 'A');
            // Ctrl with a letter gives its place in the alphabet, from 1 for 'a' to 26 for 'z'.
            const auto control = static_cast<uint8_t>(c - 'a' + 1);
            const SDL_Scancode code = letter_scancode(c);
            SCOPED_TRACE(std::string("letter ") + c);
            EXPECT_EQ(translate_key(code, KMOD_NONE), key(scan, lower));
            // The left and right Shift keys have separate bits in SDL, so each is tried by itself.
            EXPECT_EQ(translate_key(code, KMOD_LSHIFT), key(scan, upper));
            EXPECT_EQ(translate_key(code, KMOD_RSHIFT), key(scan, upper));
            EXPECT_EQ(translate_key(code, KMOD_CAPS), key(scan, upper));
            // Shift and Caps Lock cancel each other out for letters.
            EXPECT_EQ(translate_key(code, KMOD_CAPS | KMOD_LSHIFT), key(scan, lower));
            EXPECT_EQ(translate_key(code, KMOD_LCTRL), key(scan, control));
            // Ctrl outranks Shift and Caps Lock: with all of them held, the control character is
            // still the result.
            EXPECT_EQ(translate_key(code, KMOD_RCTRL | KMOD_SHIFT | KMOD_CAPS), key(scan, control));
            // Alt+S is the host's (the next presentation).
            if (c != 's') {
                // Alt removes the character and keeps the scan code. The letter left out here has
                // its own row in the NamedKeys table.
                EXPECT_EQ(translate_key(code, KMOD_LALT), extended(scan));
            }
            // Alt outranks Ctrl. The letter S is included this time, because the host takes it
            // with Alt but not with Ctrl+Alt, and it must arrive as scan code 0x1f.
            EXPECT_EQ(translate_key(code, KMOD_RALT | KMOD_LCTRL), extended(scan));
        }
    }
}

// The zero comes last in both strings because it follows the 9 on the keyboard as well as in SDL's
// numbering. The scan codes run from 2 for '1' to 11 for '0', so one index serves for everything.
TEST(KeyTranslation, DigitRowTypesDigitsAndShiftedSymbols) {
    const std::string_view digits = "1234567890";
    const std::string_view shifted = "!@#$%^&*()";
    for (size_t i = 0; i < digits.size(); ++i) {
        const auto code = static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i);
        const auto scan = static_cast<uint8_t>(2 + i);
        SCOPED_TRACE(std::string("digit ") + digits[i]);
        EXPECT_EQ(translate_key(code, KMOD_NONE), key(scan, digits[i]));
        // Caps Lock acts on letters alone; the digits stay digits.
        EXPECT_EQ(translate_key(code, KMOD_CAPS), key(scan, digits[i]));
        // The symbols are those of the US layout: index 1 is the key '2' with scan code 3, and
        // Shift makes it '@'.
        EXPECT_EQ(translate_key(code, KMOD_LSHIFT), key(scan, shifted[i]));
        // Alt+1 ... Alt+0 are the scan codes 120 ... 129.
        EXPECT_EQ(translate_key(code, KMOD_LALT), extended(static_cast<uint8_t>(120 + i)));
    }
}

TEST(KeyTranslation, FunctionKeysAndTheirShiftedForms) {
    // F1 to F10 have a run of ten codes for each modifier: 59 to 68 plain, 84 to 93 with Shift, 94
    // to 103 with Ctrl and 104 to 113 with Alt. F11 and F12 do not continue these runs, so the
    // loop stops at 10 and they have rows in the NamedKeys table.
    for (int n = 1; n <= 10; ++n) {
        const auto code = static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + n - 1);
        SCOPED_TRACE("F" + std::to_string(n));
        EXPECT_EQ(translate_key(code, KMOD_NONE), extended(static_cast<uint8_t>(58 + n)));
        EXPECT_EQ(translate_key(code, KMOD_LSHIFT), extended(static_cast<uint8_t>(83 + n)));
        EXPECT_EQ(translate_key(code, KMOD_LCTRL), extended(static_cast<uint8_t>(93 + n)));
        EXPECT_EQ(translate_key(code, KMOD_LALT), extended(static_cast<uint8_t>(103 + n)));
    }
}

struct Case {
    const char* name;
    SDL_Scancode code;
    // The complete modifier state as SDL bits, lock keys included, so one row can combine a held
    // Shift with Num Lock.
    uint16_t modifiers;
    KeyMeaning expected;
};

// Both halves of the word matter. Shift+H has the character 72 and Up has the scan code 72; in the
// same way 80 is both 'P' and Down, and 59 both the semicolon and F1. A translation that put a
// value in the wrong half would turn one key into another.
TEST(KeyTranslation, NamedKeys) {
    // Several rows settle which modifier wins. Ctrl+keypad 9 gives the code of Ctrl+PgUp even with
    // Num Lock on, so Ctrl comes before the choice between digit and cursor key. Keypad 8 has the
    // scan code 0x48, which is 72, in both roles, and just the character tells the digit from the
    // arrow. KMOD_MODE and KMOD_RALT both count as Alt. Adding Shift to Alt+Enter changes the
    // host's action, while adding it to Alt+S does not.
    const Case cases[] = {
        {"Enter", SDL_SCANCODE_RETURN, KMOD_NONE, key(0x1c, 13)},
        {"keypad Enter", SDL_SCANCODE_KP_ENTER, KMOD_NONE, key(0x1c, 13)},
        {"Ctrl+Enter is line feed", SDL_SCANCODE_RETURN, KMOD_LCTRL, key(0x1c, 10)},
        {"Esc", SDL_SCANCODE_ESCAPE, KMOD_NONE, key(0x01, 27)},
        {"Shift+Esc", SDL_SCANCODE_ESCAPE, KMOD_LSHIFT, key(0x01, 27)},
        {"Backspace", SDL_SCANCODE_BACKSPACE, KMOD_NONE, key(0x0e, 8)},
        {"Ctrl+Backspace is DEL", SDL_SCANCODE_BACKSPACE, KMOD_LCTRL, key(0x0e, 127)},
        {"Tab", SDL_SCANCODE_TAB, KMOD_NONE, key(0x0f, 9)},
        {"Shift+Tab", SDL_SCANCODE_TAB, KMOD_LSHIFT, extended(15)},
        {"Space", SDL_SCANCODE_SPACE, KMOD_NONE, key(0x39, ' ')},
        {"Shift+H", SDL_SCANCODE_H, KMOD_LSHIFT, key(0x23, 72)},
        {"Shift+P", SDL_SCANCODE_P, KMOD_LSHIFT, key(0x19, 80)},
        {"Ctrl+C", SDL_SCANCODE_C, KMOD_LCTRL, key(0x2e, 3)},
        {"semicolon", SDL_SCANCODE_SEMICOLON, KMOD_NONE, key(0x27, 59)},
        {"colon", SDL_SCANCODE_SEMICOLON, KMOD_RSHIFT, key(0x27, ':')},
        {"Ctrl+2 is NUL", SDL_SCANCODE_2, KMOD_LCTRL, extended(3)},
        {"Ctrl+[ is ESC", SDL_SCANCODE_LEFTBRACKET, KMOD_LCTRL, key(0x1a, 27)},
        {"F11", SDL_SCANCODE_F11, KMOD_NONE, extended(133)},
        {"F12", SDL_SCANCODE_F12, KMOD_NONE, extended(134)},
        {"Shift+F12", SDL_SCANCODE_F12, KMOD_LSHIFT, extended(136)},
        {"Alt+F11", SDL_SCANCODE_F11, KMOD_LALT, extended(139)},
        {"Up", SDL_SCANCODE_UP, KMOD_NONE, extended(72)},
        {"Down", SDL_SCANCODE_DOWN, KMOD_NONE, extended(80)},
        {"Left", SDL_SCANCODE_LEFT, KMOD_NONE, extended(75)},
        {"Right", SDL_SCANCODE_RIGHT, KMOD_NONE, extended(77)},
        {"Shift+Up", SDL_SCANCODE_UP, KMOD_LSHIFT, extended(72)},
        {"PgUp", SDL_SCANCODE_PAGEUP, KMOD_NONE, extended(73)},
        {"PgDn", SDL_SCANCODE_PAGEDOWN, KMOD_NONE, extended(81)},
        {"Home", SDL_SCANCODE_HOME, KMOD_NONE, extended(71)},
        {"End", SDL_SCANCODE_END, KMOD_NONE, extended(79)},
        {"Ins", SDL_SCANCODE_INSERT, KMOD_NONE, extended(82)},
        {"Del", SDL_SCANCODE_DELETE, KMOD_NONE, extended(83)},
        {"Ctrl+PgUp", SDL_SCANCODE_PAGEUP, KMOD_LCTRL, extended(132)},
        {"Ctrl+PgDn", SDL_SCANCODE_PAGEDOWN, KMOD_RCTRL, extended(118)},
        {"Ctrl+Left", SDL_SCANCODE_LEFT, KMOD_LCTRL, extended(115)},
        {"Ctrl+Right", SDL_SCANCODE_RIGHT, KMOD_LCTRL, extended(116)},
        {"Ctrl+Home", SDL_SCANCODE_HOME, KMOD_LCTRL, extended(119)},
        {"Ctrl+End", SDL_SCANCODE_END, KMOD_LCTRL, extended(117)},
        {"Ctrl+Up", SDL_SCANCODE_UP, KMOD_LCTRL, extended(141)},
        {"Ctrl+Down", SDL_SCANCODE_DOWN, KMOD_LCTRL, extended(145)},
        {"Ctrl+Print Screen", SDL_SCANCODE_PRINTSCREEN, KMOD_LCTRL, extended(114)},
        {"Alt+Up", SDL_SCANCODE_UP, KMOD_LALT, extended(152)},
        {"AltGr+Q is Alt+Q", SDL_SCANCODE_Q, KMOD_MODE, extended(0x10)},
        {"Super does not change a key", SDL_SCANCODE_A, KMOD_LGUI, key(0x1e, 'a')},
        {"Num Lock does not change a letter", SDL_SCANCODE_A, KMOD_NUM, key(0x1e, 'a')},
        // The keypad: cursor keys, digits with Num Lock, Shift swapping the two.
        {"keypad 8", SDL_SCANCODE_KP_8, KMOD_NONE, extended(72)},
        {"keypad 8, Num Lock", SDL_SCANCODE_KP_8, KMOD_NUM, key(0x48, '8')},
        {"Shift+keypad 8", SDL_SCANCODE_KP_8, KMOD_LSHIFT, key(0x48, '8')},
        {"Shift+keypad 8, Num Lock", SDL_SCANCODE_KP_8, KMOD_LSHIFT | KMOD_NUM, extended(72)},
        {"keypad 3", SDL_SCANCODE_KP_3, KMOD_NONE, extended(81)},
        {"Ctrl+keypad 9", SDL_SCANCODE_KP_9, KMOD_LCTRL | KMOD_NUM, extended(132)},
        {"keypad 0, Num Lock", SDL_SCANCODE_KP_0, KMOD_NUM, key(0x52, '0')},
        {"keypad point", SDL_SCANCODE_KP_PERIOD, KMOD_NONE, extended(83)},
        {"keypad 5, Num Lock", SDL_SCANCODE_KP_5, KMOD_NUM, key(0x4c, '5')},
        {"keypad 5 alone", SDL_SCANCODE_KP_5, KMOD_NONE, extended(0x4c)},
        {"keypad minus", SDL_SCANCODE_KP_MINUS, KMOD_NONE, key(0x4a, '-')},
        {"keypad plus", SDL_SCANCODE_KP_PLUS, KMOD_NUM, key(0x4e, '+')},
        {"keypad star", SDL_SCANCODE_KP_MULTIPLY, KMOD_NONE, key(0x37, '*')},
        {"keypad slash", SDL_SCANCODE_KP_DIVIDE, KMOD_NONE, key(0x35, '/')},
        // What the BIOS does not report.
        {"Alt+keypad digit", SDL_SCANCODE_KP_7, KMOD_LALT | KMOD_NUM, kNothing},
        {"Ctrl+1", SDL_SCANCODE_1, KMOD_LCTRL, kNothing},
        {"Ctrl+semicolon", SDL_SCANCODE_SEMICOLON, KMOD_LCTRL, kNothing},
        {"Shift alone", SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, kNothing},
        {"Caps Lock", SDL_SCANCODE_CAPSLOCK, KMOD_NONE, kNothing},
        {"Pause", SDL_SCANCODE_PAUSE, KMOD_NONE, kNothing},
        {"Print Screen", SDL_SCANCODE_PRINTSCREEN, KMOD_NONE, kNothing},
        {"Alt+Print Screen is Sys Req", SDL_SCANCODE_PRINTSCREEN, KMOD_LALT, kNothing},
        {"Super", SDL_SCANCODE_LGUI, KMOD_LGUI, kNothing},
        {"F13", SDL_SCANCODE_F13, KMOD_NONE, kNothing},
        {"unknown", SDL_SCANCODE_UNKNOWN, KMOD_NONE, kNothing},
        // Ctrl+Break, and the host's own keys.
        {"Ctrl+Pause", SDL_SCANCODE_PAUSE, KMOD_LCTRL, {Kind::CtrlBreak}},
        {"Ctrl+Scroll Lock", SDL_SCANCODE_SCROLLLOCK, KMOD_RCTRL, {Kind::CtrlBreak}},
        {"Alt+Enter", SDL_SCANCODE_RETURN, KMOD_LALT, {Kind::ToggleFullScreen}},
        {"AltGr+keypad Enter", SDL_SCANCODE_KP_ENTER, KMOD_RALT, {Kind::ToggleFullScreen}},
        {"Alt+Shift+Enter", SDL_SCANCODE_RETURN, KMOD_LALT | KMOD_LSHIFT, {Kind::NextDisplay}},
        {"Alt+S", SDL_SCANCODE_S, KMOD_LALT, {Kind::NextPresentation}},
        {"AltGr+Shift+S", SDL_SCANCODE_S, KMOD_RALT | KMOD_LSHIFT, {Kind::NextPresentation}},
        {"Ctrl+Alt+S stays the BIOS's", SDL_SCANCODE_S, KMOD_LALT | KMOD_LCTRL, extended(0x1f)},
    };
    for (const Case& c : cases) {
        const KeyMeaning got = translate_key(c.code, c.modifiers);
        // The parts are printed as numbers: int{} is needed because a stream writes a uint8_t as a
        // character, and many of these values are control characters.
        EXPECT_EQ(got, c.expected) << c.name << ": kind " << static_cast<int>(got.kind) << ", scan "
                                   << int{got.key.scan} << ", character " << int{got.key.character};
    }
}

// The host takes Alt+Enter, Alt+Shift+Enter and Alt+S only: every key the
// program acts on still reaches it, with the modifiers a user types it with.
TEST(KeyTranslation, HostKeysTakeNothingTheProgramUses) {
    // Alt is missing from this list on purpose of the rule being tested: the host's keys all need
    // it, so no combination without it may produce a host action.
    const uint16_t typed_with[] = {KMOD_NONE, KMOD_LSHIFT, KMOD_LCTRL,
                                   KMOD_CAPS, KMOD_NUM,    KMOD_LCTRL | KMOD_LSHIFT};
    // The loop runs over the whole range of scancodes, including numbers SDL gives no name, so
    // translate_key has to cope with any value below SDL_NUM_SCANCODES.
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
        for (const uint16_t modifiers : typed_with) {
            // This part only rules out the host's actions; a key that is ignored or means
            // Ctrl+Break passes. The checks further down demand that the program's own keys really
            // arrive as keys.
            const Kind kind = translate_key(static_cast<SDL_Scancode>(code), modifiers).kind;
            EXPECT_TRUE(kind != Kind::ToggleFullScreen && kind != Kind::NextDisplay &&
                        kind != Kind::NextPresentation)
                << "scancode " << code << " modifiers " << modifiers;
        }
    }
    // The program's keys: arrows, PgUp/PgDn, Ctrl+PgUp/PgDn, Enter, Esc, F1.
    const std::vector<std::pair<SDL_Scancode, uint16_t>> program_keys = {
        {SDL_SCANCODE_UP, KMOD_NONE},       {SDL_SCANCODE_DOWN, KMOD_NONE},
        {SDL_SCANCODE_LEFT, KMOD_NONE},     {SDL_SCANCODE_RIGHT, KMOD_NONE},
        {SDL_SCANCODE_PAGEUP, KMOD_NONE},   {SDL_SCANCODE_PAGEDOWN, KMOD_NONE},
        {SDL_SCANCODE_PAGEUP, KMOD_LCTRL},  {SDL_SCANCODE_PAGEDOWN, KMOD_LCTRL},
        {SDL_SCANCODE_RETURN, KMOD_NONE},   {SDL_SCANCODE_ESCAPE, KMOD_NONE},
        {SDL_SCANCODE_F1, KMOD_NONE},       {SDL_SCANCODE_KP_ENTER, KMOD_NONE},
        {SDL_SCANCODE_RETURN, KMOD_LSHIFT}, {SDL_SCANCODE_ESCAPE, KMOD_LCTRL},
    };
    // Only the kind is checked here, since the exact codes belong to the NamedKeys table.
    for (const auto& [code, modifiers] : program_keys)
        EXPECT_EQ(translate_key(code, modifiers).kind, Kind::Key) << "scancode " << code;
    // Letters and digits, plain and shifted (capital H, I, P and Q act like
    // the arrows and page keys).
    const std::pair<SDL_Scancode, int> letters_and_digits[] = {{SDL_SCANCODE_A, 26},
                                                               {SDL_SCANCODE_1, 10}};
    // Each pair is a first scancode and a count of consecutive ones: 26 from A reach Z, and 10
    // from 1 end with the zero.
    for (const auto& [first, count] : letters_and_digits) {
        for (int i = 0; i < count; ++i) {
            // Ctrl and Alt are left out because the rule does not hold for them: Ctrl+1 gives
            // nothing, and Alt+S belongs to the host.
            for (const uint16_t modifiers : {KMOD_NONE, KMOD_LSHIFT, KMOD_RSHIFT, KMOD_CAPS}) {
                const auto code = static_cast<SDL_Scancode>(first + i);
                EXPECT_EQ(translate_key(code, modifiers).kind, Kind::Key)
                    << "scancode " << code << " modifiers " << modifiers;
            }
        }
    }
}

}  // namespace
