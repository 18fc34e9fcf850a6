#include "console/standard_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform::console {

StandardOutput StandardOutput::for_descriptor(int fd) {
    struct stat info {};
    if (isatty(fd) || fstat(fd, &info) != 0) return console();
    if (S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))
        return descriptor(fd);
    return console();
}

void StandardOutput::write(std::string_view bytes, AnsiConsoleDevice& device) {
    switch (kind_) {
        case Kind::Console:
            device.write(bytes);
            return;
        case Kind::Capture:
            captured_.append(bytes);
            return;
        case Kind::Descriptor:
            break;
    }
    while (!broken_ && !bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            broken_ = true;
            break;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

}  // namespace platform::console
