#include "machine_end.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/reboot.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "consoles.h"

namespace testpat::image {

namespace {

constexpr int kReadingTimeMs = 120'000;

// Any key on the terminal after `prompt` is said, or the time up. Keys
// typed before the prompt are passed over: they were not an answer to it.
void wait_for_key(const std::string& terminal, const std::string& prompt) {
    const int fd = open(terminal.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        say(prompt);
        return;
    }
    termios saved{};
    const bool is_terminal = tcgetattr(fd, &saved) == 0;
    if (is_terminal) {
        termios raw = saved;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(fd, TCSANOW, &raw);
        tcflush(fd, TCIFLUSH);
    }
    say(prompt);
    pollfd key{fd, POLLIN, 0};
    if (poll(&key, 1, kReadingTimeMs) > 0) {
        char c;
        [[maybe_unused]] const ssize_t got = read(fd, &c, 1);
    }
    if (is_terminal) tcsetattr(fd, TCSANOW, &saved);
    close(fd);
}

[[noreturn]] void stay_on() {
    for (;;) {
        // Reap whatever ends from now on.
        if (wait(nullptr) < 0 && errno == ECHILD) pause();
    }
}

}  // namespace

void end_machine(MachineEnd end, bool failed, const std::string& terminal) {
    if (end == MachineEnd::Stay) {
        say("the machine stays on; switch it off when done");
        stay_on();
    }
    if (failed) {
        wait_for_key(terminal, end == MachineEnd::Reboot ? "press a key to restart"
                                                         : "press a key to power off");
    }
    sync();
    reboot(end == MachineEnd::Reboot ? RB_AUTOBOOT : RB_POWER_OFF);
    say(std::string("cannot switch the machine off: ") + std::strerror(errno));
    stay_on();
}

}  // namespace testpat::image
