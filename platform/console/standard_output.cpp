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
    if (kind_ == Kind::Console) {
        device.write(bytes);
        return;
    }
    pending_.append(bytes);
    size_t whole = pending_.size() / kRedirectedBlock * kRedirectedBlock;
    if (whole == 0) return;
    emit(std::string_view(pending_).substr(0, whole));
    pending_.erase(0, whole);
}

void StandardOutput::flush() {
    if (pending_.empty()) return;
    emit(pending_);
    pending_.clear();
}

void StandardOutput::emit(std::string_view bytes) {
    if (kind_ == Kind::Capture) {
        captured_.append(bytes);
        return;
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
