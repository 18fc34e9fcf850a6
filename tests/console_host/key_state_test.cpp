// The console host's keyboard: key events from several keyboards, with
// their shift keys, locks, auto-repeats and host keys, into what they mean.
#include "host/console/key_state.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <vector>

namespace {

using platform::console::BiosKey;
using platform::host::KeyMeaning;
using platform::host::console_host::KeyAction;
using platform::host::console_host::KeyState;
using platform::host::console_host::Locks;
using Kind = KeyMeaning::Kind;

// `value` is one of kUp, kDown and kRepeat. `keyboard` is signed so that the table can also try an
// index of -1.
struct Event {
    int keyboard;
    uint16_t code;
    int value;
};
constexpr int kUp = KeyState::kReleased;
constexpr int kDown = KeyState::kPressed;
constexpr int kRepeat = KeyState::kRepeated;

// A press and a release on keyboard 0.
std::vector<Event> tap(uint16_t code) {
    return {{0, code, kDown}, {0, code, kUp}};
}
// Joins sequences in order, so tap(KEY_CAPSLOCK) + tap(KEY_A) is four events: press and release of
// the one, then of the other.
std::vector<Event> operator+(std::vector<Event> a, const std::vector<Event>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The word is a BIOS key: scan code in the high byte, character in the low one. 0x1e61 is scan
// code 0x1e with 'a' (0x61); keys without a character, such as Up at 0x4800, have 0 there.
KeyAction typed(uint16_t word) {
    return {{Kind::Key, BiosKey::from_word(word)}};
}
// A key the host acts on itself, so there is no BIOS word to compare.
KeyAction host(Kind kind) {
    return {{kind}};
}
// The meaning stays empty and only the terminal number is set, so a switch of terminals cannot
// equal a typed key.
KeyAction terminal(int number) {
    return {{}, number};
}

// What the events mean, leaving out those that mean nothing.
std::vector<KeyAction> run(KeyState& state, const std::vector<Event>& events) {
    std::vector<KeyAction> actions;
    // Every event reaches the state, even when its action is dropped for being equal to an empty
    // KeyAction. The state is the caller's, so shifts left held by one run still count in the
    // next.
    for (const Event& e : events)
        if (const KeyAction action = state.key(e.keyboard, e.code, e.value); action != KeyAction{})
            actions.push_back(action);
    return actions;
}

// Each row plays its events into a fresh KeyState and checks two things: the actions, in order,
// and the locks left at the end. A new rule for a key needs only a new row.
TEST(KeyState, KeysMeanWhatTheirShiftsLocksAndRepeatsMake) {
    const struct {
        const char* name;
        // In the order Num, Caps, Scroll, as the rows show: {false, true, false} is Caps Lock
        // alone.
        Locks start;
        std::vector<Event> events;
        std::vector<KeyAction> actions;
        // For Scroll Lock alone, which yields no action, this is the only sign that the key did
        // anything; after Ctrl+Scroll Lock it shows that the light did not change.
        Locks end;
    } cases[] = {
        {"a plain letter, on its press only", {}, tap(KEY_A), {typed(0x1e61)}, {}},
        {"Shift makes a capital",
         {},
         {{0, KEY_LEFTSHIFT, kDown}, {0, KEY_A, kDown}, {0, KEY_LEFTSHIFT, kUp}, {0, KEY_A, kDown}},
         {typed(0x1e41), typed(0x1e61)},
         {}},
        {"Shift on one keyboard, the letter on another",
         {},
         {{1, KEY_RIGHTSHIFT, kDown}, {0, KEY_H, kDown}},
         {typed(0x2348)},
         {}},
        {"both Shifts, one let go",
         {},
         {{0, KEY_LEFTSHIFT, kDown},
          {0, KEY_RIGHTSHIFT, kDown},
          {0, KEY_LEFTSHIFT, kUp},
          {0, KEY_A, kDown}},
         {typed(0x1e41)},
         {}},
        {"Caps Lock toggles on its press; Shift turns it back",
         {},
         tap(KEY_CAPSLOCK) + tap(KEY_A) + std::vector<Event>{{0, KEY_LEFTSHIFT, kDown}} +
             tap(KEY_A),
         {typed(0x1e41), typed(0x1e61)},
         {false, true, false}},
        {"Caps Lock held and repeating toggles once",
         {},
         {{0, KEY_CAPSLOCK, kDown},
          {0, KEY_CAPSLOCK, kRepeat},
          {0, KEY_CAPSLOCK, kRepeat},
          {0, KEY_CAPSLOCK, kUp}},
         {},
         {false, true, false}},
        {"Caps Lock leaves digits alone",
         {false, true, false},
         tap(KEY_1),
         {typed(0x0231)},
         {false, true, false}},
        {"the keypad's 8 is Up, or 8 with Num Lock",
         {},
         tap(KEY_KP8) + tap(KEY_NUMLOCK) + tap(KEY_KP8),
         {typed(0x4800), typed(0x4838)},
         {true, false, false}},
        {"the terminal's Num Lock counts from the start",
         {true, false, false},
         tap(KEY_KP2),
         {typed(0x5032)},
         {true, false, false}},
        {"a held arrow repeats",
         {},
         {{0, KEY_DOWN, kDown}, {0, KEY_DOWN, kRepeat}, {0, KEY_DOWN, kRepeat}, {0, KEY_DOWN, kUp}},
         {typed(0x5000), typed(0x5000), typed(0x5000)},
         {}},
        {"Ctrl+PgUp and Ctrl+PgDn",
         {},
         {{0, KEY_LEFTCTRL, kDown}, {0, KEY_PAGEUP, kDown}, {0, KEY_PAGEDOWN, kDown}},
         {typed(0x8400), typed(0x7600)},
         {}},
        {"Ctrl+C is 3", {}, {{0, KEY_RIGHTCTRL, kDown}, {0, KEY_C, kDown}}, {typed(0x2e03)}, {}},
        {"Ctrl+Pause breaks once, however long it is held",
         {},
         {{0, KEY_LEFTCTRL, kDown}, {0, KEY_PAUSE, kDown}, {0, KEY_PAUSE, kRepeat}},
         {host(Kind::CtrlBreak)},
         {}},
        {"Ctrl+Break as some keyboards send it",
         {},
         {{0, KEY_LEFTCTRL, kDown}, {0, KEY_BREAK, kDown}},
         {host(Kind::CtrlBreak)},
         {}},
        {"Ctrl+Scroll Lock breaks and leaves the light alone",
         {},
         {{0, KEY_LEFTCTRL, kDown}, {0, KEY_SCROLLLOCK, kDown}},
         {host(Kind::CtrlBreak)},
         {}},
        {"Scroll Lock alone toggles its light", {}, tap(KEY_SCROLLLOCK), {}, {false, false, true}},
        {"Alt+S steps the presentation once, held or not",
         {},
         {{0, KEY_LEFTALT, kDown}, {0, KEY_S, kDown}, {0, KEY_S, kRepeat}, {0, KEY_S, kUp}},
         {host(Kind::NextPresentation)},
         {}},
        {"Alt+Enter and Alt+Shift+Enter, AltGr as Alt",
         {},
         {{0, KEY_RIGHTALT, kDown},
          {0, KEY_ENTER, kDown},
          {0, KEY_ENTER, kRepeat},
          {0, KEY_LEFTSHIFT, kDown},
          {0, KEY_KPENTER, kDown}},
         {host(Kind::ToggleFullScreen), host(Kind::NextDisplay)},
         {}},
        {"Ctrl+Alt+F2 and F12 switch terminals, held or not",
         {},
         {{0, KEY_LEFTCTRL, kDown},
          {0, KEY_LEFTALT, kDown},
          {0, KEY_F2, kDown},
          {0, KEY_F2, kRepeat},
          {0, KEY_F12, kDown}},
         {terminal(2), terminal(12)},
         {}},
        {"Alt+F2 alone is the program's",
         {},
         {{0, KEY_LEFTALT, kDown}, {0, KEY_F2, kDown}},
         {typed(0x6900)},
         {}},
        {"keys with no usage, and keyboards out of range, mean nothing",
         {},
         {{0, KEY_VOLUMEUP, kDown},
          {0, KEY_POWER, kDown},
          {-1, KEY_A, kDown},
          {KeyState::kKeyboards, KEY_A, kDown}},
         {},
         {}},
    };
    for (const auto& c : cases) {
        // Adds the row's name to a failure, which would otherwise point at the same line for every
        // row.
        SCOPED_TRACE(c.name);
        KeyState state(c.start);
        EXPECT_EQ(run(state, c.events), c.actions);
        // Has to follow the run above, which is what changes the locks.
        EXPECT_EQ(state.locks(), c.end);
    }
}

// Shifts are held per keyboard: Ctrl on 0 and Shift on 1 are both down, and unplugging one must
// release only its own.
TEST(KeyState, AKeyboardUnpluggedLetsGoOfItsShifts) {
    KeyState state;
    run(state, {{0, KEY_LEFTCTRL, kDown}, {1, KEY_LEFTSHIFT, kDown}});
    state.unplugged(1);
    // 0x1e01 is Ctrl+A, character 1, so keyboard 0's Ctrl survived the loss of keyboard 1.
    EXPECT_EQ(run(state, tap(KEY_A)), std::vector<KeyAction>{typed(0x1e01)}) << "Ctrl stays";
    state.unplugged(0);
    // With Ctrl gone too, a small 'a' (0x61) also shows that Shift went with keyboard 1; a Shift
    // still held would give 0x1e41.
    EXPECT_EQ(run(state, tap(KEY_A)), std::vector<KeyAction>{typed(0x1e61)});
}

// Events the kernel dropped (a release among them): the keyboard is asked
// which keys it holds, and the shifts follow that.
TEST(KeyState, ShiftsFollowWhatAKeyboardHoldsNow) {
    KeyState state;
    // The result is ignored: these presses only put Shift and Alt down before the keyboard is
    // asked.
    run(state, {{0, KEY_LEFTSHIFT, kDown}, {0, KEY_LEFTALT, kDown}});
    std::bitset<KEY_CNT> down;
    down[KEY_RIGHTCTRL] = true;
    down[KEY_A] = true;  // not a shift: no key is typed for it
    // Replaces what keyboard 0 was thought to hold: Ctrl goes down with no press seen, and Shift
    // and Alt come up with no release.
    state.held_now(0, down);
    EXPECT_TRUE(state.shifts().ctrl);
    EXPECT_FALSE(state.shifts().shift);
    EXPECT_FALSE(state.shifts().alt);
    // Ctrl+B is character 2, so the Ctrl learnt from the set works on keys as a pressed one does.
    EXPECT_EQ(run(state, tap(KEY_B)), std::vector<KeyAction>{typed(0x3002)});
    // An empty set lets go of everything, so B is a plain 'b' (0x62) again.
    state.held_now(0, {});
    EXPECT_EQ(run(state, tap(KEY_B)), std::vector<KeyAction>{typed(0x3062)});
}

}  // namespace
