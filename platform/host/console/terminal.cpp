#include "host/console/terminal.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <linux/vt.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "host/console/kms_screen.h"

namespace platform::host::console_host {

namespace {

constexpr unsigned kTerminalMajor = 4;
constexpr unsigned kLastTerminal = 63;

// The number of the virtual terminal open at `fd`, or 0.
int terminal_number(int fd) {
    struct stat node {};
    if (fstat(fd, &node) != 0 || !S_ISCHR(node.st_mode)) return 0;
    const unsigned minor_number = minor(node.st_rdev);
    if (major(node.st_rdev) != kTerminalMajor || minor_number < 1 || minor_number > kLastTerminal)
        return 0;
    return static_cast<int>(minor_number);
}

std::string terminal_path(int number) {
    return "/dev/tty" + std::to_string(number);
}

int open_terminal(int number) {
    return ::open(terminal_path(number).c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
}

[[noreturn]] void unavailable(const std::string& why) {
    throw ScreenUnavailable("cannot take the console: " + why);
}

void pause_briefly() {
    const timespec tenth{0, 100'000'000};
    nanosleep(&tenth, nullptr);
}

}  // namespace

std::unique_ptr<Terminal> Terminal::open() {
    // The controlling terminal, then standard input, output and error.
    if (const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC); tty >= 0) {
        if (const int n = terminal_number(tty); n != 0)
            return std::unique_ptr<Terminal>(new Terminal(tty, terminal_path(n)));
        close(tty);
    }
    for (int fd = 0; fd <= 2; ++fd)
        if (const int n = terminal_number(fd); n != 0) {
            const int tty = open_terminal(n);
            if (tty >= 0) return std::unique_ptr<Terminal>(new Terminal(tty, terminal_path(n)));
        }
    // Started elsewhere (a serial line, a remote shell): the terminal in
    // front, where the kernel has terminals.
    const int any = ::open("/dev/tty0", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (any < 0) {
        if (errno == ENOENT || errno == ENODEV || errno == ENXIO) return nullptr;
        unavailable(std::string("/dev/tty0: ") + std::strerror(errno));
    }
    vt_stat state{};
    const bool known = ioctl(any, VT_GETSTATE, &state) == 0;
    close(any);
    if (!known) return nullptr;
    const int tty = open_terminal(state.v_active);
    if (tty < 0) unavailable(terminal_path(state.v_active) + ": " + std::strerror(errno));
    return std::unique_ptr<Terminal>(new Terminal(tty, terminal_path(state.v_active)));
}

Terminal::~Terminal() {
    give_back();
    close(fd_);
}

void Terminal::take(const std::function<void(const TerminalSettings&)>& before_changing) {
    int display = 0;
    int keyboard = 0;
    char locks = 0;
    vt_mode switching{};
    if (ioctl(fd_, KDGETMODE, &display) != 0 || ioctl(fd_, KDGKBMODE, &keyboard) != 0 ||
        ioctl(fd_, VT_GETMODE, &switching) != 0 || ioctl(fd_, KDGKBLED, &locks) != 0)
        unavailable(saved_.path + ": " + std::strerror(errno));
    // A terminal in graphics mode, or one whose switches a program answers,
    // shows a desktop's picture or another program's: it is theirs.
    if (display != KD_TEXT || switching.mode != VT_AUTO)
        unavailable(saved_.path + " shows another program's picture (a desktop?)");
    saved_.display = display;
    saved_.keyboard = keyboard;
    saved_.switching = switching.mode;
    saved_.release_signal = switching.relsig;
    saved_.acquire_signal = switching.acqsig;
    saved_.locks = static_cast<unsigned char>(locks);

    const int number = std::stoi(saved_.path.substr(8));
    vt_stat state{};
    if (ioctl(fd_, VT_GETSTATE, &state) == 0 && state.v_active != number) {
        // A terminal in front that will not let go (a desktop asked for a
        // switch and never answers) is waited for two seconds.
        ioctl(fd_, VT_ACTIVATE, number);
        for (int tries = 0; tries < 20; ++tries) {
            if (ioctl(fd_, VT_GETSTATE, &state) == 0 && state.v_active == number) break;
            pause_briefly();
        }
        if (state.v_active != number)
            unavailable("terminal " + std::to_string(state.v_active) + " keeps the screen");
    }
    if (before_changing) before_changing(saved_);

    vt_mode ours{};
    ours.mode = VT_PROCESS;
    ours.relsig = static_cast<short>(kReleaseSignal);
    ours.acqsig = static_cast<short>(kAcquireSignal);
    taken_ = true;
    if (ioctl(fd_, VT_SETMODE, &ours) != 0 || ioctl(fd_, KDSKBMODE, K_OFF) != 0 ||
        ioctl(fd_, KDSETMODE, KD_GRAPHICS) != 0) {
        const std::string why = saved_.path + ": " + std::strerror(errno);
        give_back();
        unavailable(why);
    }
}

void Terminal::give_back() {
    if (!std::exchange(taken_, false)) return;
    console_host::give_back(fd_, saved_);
    // Nothing typed while testpat ran reaches the shell.
    tcflush(fd_, TCIFLUSH);
}

Locks Terminal::locks() const {
    return {(saved_.locks & LED_NUM) != 0, (saved_.locks & LED_CAP) != 0,
            (saved_.locks & LED_SCR) != 0};
}

void Terminal::show_locks(Locks locks) {
    // The defaults (the high nibble) stay the terminal's own.
    const long flags = (saved_.locks & 0xf0) | (locks.num ? LED_NUM : 0) |
                       (locks.caps ? LED_CAP : 0) | (locks.scroll ? LED_SCR : 0);
    ioctl(fd_, KDSKBLED, flags);
}

bool Terminal::allow_release() {
    return ioctl(fd_, VT_RELDISP, 1) == 0;
}

void Terminal::acknowledge_acquire() {
    ioctl(fd_, VT_RELDISP, VT_ACKACQ);
}

void Terminal::switch_to(int number) {
    ioctl(fd_, VT_ACTIVATE, number);
}

}  // namespace platform::host::console_host
