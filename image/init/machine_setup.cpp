/*
 * Gives the first process a usable system: mounts, a switch of virtual terminal, and two lookups
 * of what the running kernel says about itself. The mounts must come first, since terminals are
 * opened under /dev and the command line is read from /proc. A failed mount or a terminal that
 * cannot be opened is said on the consoles and does not stop the start.
 */
#include "machine_setup.h"

#include <fcntl.h>
#include <linux/vt.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string_view>

#include "consoles.h"

namespace testpat::image {

namespace {

void mount_one(const char* type, const char* where, unsigned long flags,
               const char* data = nullptr) {
    mkdir(where, 0755);
    // EBUSY is no failure: the file system is there already, as when the kernel has mounted /dev
    // itself.
    if (mount(type, where, type, flags, data) != 0 && errno != EBUSY)
        say(std::string("cannot mount ") + where + ": " + std::strerror(errno));
}

void write_all(int fd, std::string_view text) {
    // A write may take only part of the text, so the rest is offered again; an error other than
    // EINTR gives up silently.
    while (!text.empty()) {
        const ssize_t written = write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text.remove_prefix(static_cast<size_t>(written));
    }
}

}  // namespace

void mount_file_systems() {
    constexpr unsigned long kQuiet = MS_NOSUID | MS_NOEXEC | MS_NODEV;
    // MS_NODEV is left out here, since device nodes could not be opened under it. /dev comes first
    // so that say has consoles to open when a later mount fails.
    mount_one("devtmpfs", "/dev", MS_NOSUID, "mode=0755");
    mount_one("proc", "/proc", kQuiet);
    mount_one("sysfs", "/sys", kQuiet);
    mount_one("tmpfs", "/run", MS_NOSUID | MS_NODEV, "mode=0755");
    mount_one("tmpfs", "/tmp", MS_NOSUID | MS_NODEV, "mode=1777");
}

void prepare_terminal(const std::string& terminal) {
    // "/dev/tty1" leaves "1", and a bare "/dev/tty" counts as 1. Anything else after "tty" must
    // begin with a number, or std::stoi throws.
    const std::string_view name = std::string_view(terminal).substr(terminal.rfind("tty") + 3);
    const int number = name.empty() ? 1 : std::stoi(std::string(name));
    if (const int current = open("/dev/tty0", O_RDWR | O_NOCTTY | O_CLOEXEC); current >= 0) {
        ioctl(current, VT_ACTIVATE, number);
        // Blocks until the switch is complete, so the terminal is in front before it is cleared.
        ioctl(current, VT_WAITACTIVE, number);
        close(current);
    }
    const int fd = open(terminal.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        say("cannot open " + terminal + ": " + std::strerror(errno));
        return;
    }
    // Home, clear, cursor hidden.
    write_all(fd, "\033[H\033[2J\033[?25l");
    close(fd);
}

std::string kernel_command_line() {
    std::ifstream file("/proc/cmdline");
    std::string line;
    std::getline(file, line);
    return line;
}

std::string modules_folder() {
    utsname names{};
    uname(&names);
    return std::string("/lib/modules/") + names.release;
}

}  // namespace testpat::image
