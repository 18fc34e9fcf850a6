#include "console/standard_output.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform::console {

StandardOutput StandardOutput::for_descriptor(int fd) {
    struct stat info {};
    if (isatty(fd) || fstat(fd, &info) != 0) return console();
    if (S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode)) return descriptor(fd);
    return console();
}

namespace {
bool writable_now(int fd) {
    pollfd p{fd, POLLOUT, 0};
    return poll(&p, 1, 0) != 0;  // ready, or an error the write will report
}
}  // namespace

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
    // A block at a time, each once the descriptor can take it: a pipe with
    // room for one never blocks a write of one block.
    while (!broken_ && !bytes.empty()) {
        if (wait_ != nullptr && !writable_now(fd_) && !wait_->wait_writable(fd_)) {
            broken_ = true;
            break;
        }
        const size_t block = std::min(bytes.size(), kRedirectedBlock);
        const ssize_t written = ::write(fd_, bytes.data(), block);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            broken_ = true;
            break;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

}  // namespace platform::console
