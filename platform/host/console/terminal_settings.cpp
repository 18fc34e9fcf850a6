/*
 * Writes a terminal's saved settings as one line of text, reads such a line back, and applies the
 * settings to a terminal. give_back_terminal_line() joins the last two, so a process holding just
 * the line can restore the terminal.
 */
#include "host/console/terminal_settings.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <linux/vt.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

namespace platform::host::console_host {

namespace {
constexpr std::string_view kTag = "terminal";
}  // namespace

std::string to_line(const TerminalSettings& s) {
    std::ostringstream line;
    line << kTag << ' ' << s.display << ' ' << s.keyboard << ' ' << s.switching << ' '
         << s.release_signal << ' ' << s.acquire_signal << ' ' << s.locks << ' ' << s.path;
    return line.str();
}

std::optional<TerminalSettings> terminal_settings_from_line(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::string tag;
    TerminalSettings s;
    if (!(in >> tag) || tag != kTag) return std::nullopt;
    if (!(in >> s.display >> s.keyboard >> s.switching >> s.release_signal >> s.acquire_signal >>
          s.locks >> s.path))
        return std::nullopt;
    // Anything after the path rejects the line, so a path containing a space does not survive the
    // round trip.
    std::string rest;
    if (in >> rest) return std::nullopt;
    if (!s.path.starts_with("/dev/tty")) return std::nullopt;
    return s;
}

int real_terminal_ioctl(int fd, unsigned long request, void* argument) {
    return ioctl(fd, request, argument);
}

bool give_back(int fd, const TerminalSettings& s, TerminalIoctl call) {
    // Each call stands before "&& all", so the remaining settings are still restored after one
    // fails; the result is true only if all four succeed.
    bool all = true;
    all = call(fd, KDSKBMODE, reinterpret_cast<void*>(static_cast<long>(s.keyboard))) == 0 && all;
    vt_mode mode{};
    mode.mode = static_cast<char>(s.switching);
    mode.relsig = static_cast<short>(s.release_signal);
    mode.acqsig = static_cast<short>(s.acquire_signal);
    all = call(fd, VT_SETMODE, &mode) == 0 && all;
    all = call(fd, KDSKBLED, reinterpret_cast<void*>(static_cast<long>(s.locks))) == 0 && all;
    all = call(fd, KDSETMODE, reinterpret_cast<void*>(static_cast<long>(s.display))) == 0 && all;
    return all;
}

// An unreadable line or a terminal that will not open is passed over silently. O_NOCTTY keeps the
// terminal from becoming the caller's controlling one.
void give_back_terminal_line(const std::string& line) {
    const std::optional<TerminalSettings> settings = terminal_settings_from_line(line);
    if (!settings) return;
    const int fd = open(settings->path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    give_back(fd, *settings);
    close(fd);
}

}  // namespace platform::host::console_host
