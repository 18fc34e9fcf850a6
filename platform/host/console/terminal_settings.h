// What testpat changes on the Linux virtual terminal it runs on, and gives
// back: the terminal's display mode (text or graphics), its keyboard mode,
// who switches it away (the kernel, or testpat on a signal) and its lock
// keys. The same record, as one line of text, is what the console watcher
// gives back after testpat has gone (console_watcher.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::host::console_host {

struct TerminalSettings {
    std::string path;   // /dev/ttyN
    int display = 0;    // KDGETMODE: KD_TEXT or KD_GRAPHICS
    int keyboard = 0;   // KDGKBMODE: K_XLATE, K_UNICODE, ...
    int switching = 0;  // vt_mode.mode: VT_AUTO or VT_PROCESS
    int release_signal = 0;
    int acquire_signal = 0;
    int locks = 0;  // KDGKBLED: the lock flags, and their defaults << 4
    bool operator==(const TerminalSettings&) const = default;
};

// One line, without its newline; and back (nullopt for anything else).
std::string to_line(const TerminalSettings& settings);
std::optional<TerminalSettings> terminal_settings_from_line(std::string_view line);

// The terminal's calls, so the giving back can be tested without one.
using TerminalIoctl = int (*)(int fd, unsigned long request, void* argument);
int real_terminal_ioctl(int fd, unsigned long request, void* argument);

// Puts `settings` back on the terminal open at `fd`: the keyboard first,
// so no key typed meanwhile is lost into a muted one, then switching, then
// the display mode, at which the kernel's console draws its text again.
// False when any call failed; every one is tried.
bool give_back(int fd, const TerminalSettings& settings, TerminalIoctl call = &real_terminal_ioctl);

// The watcher's give-back: opens the terminal by its path and puts the
// settings of `line` back. Quiet: the watcher has no one to tell.
void give_back_terminal_line(const std::string& line);

}  // namespace platform::host::console_host
