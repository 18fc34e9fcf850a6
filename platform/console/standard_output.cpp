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
    if (broken_) return;
    pending_.append(bytes);
    due_ = pending_.size() / kRedirectedBlock * kRedirectedBlock;
    send_due(false);
}

void StandardOutput::flush() {
    due_ = pending_.size();
    send_due(false);
}

void StandardOutput::flush_at_once() {
    due_ = pending_.size();
    send_due(true);
}

bool StandardOutput::writable(bool at_once) {
    if (writable_now(fd_)) return true;
    if (at_once) return false;
    return wait_ == nullptr || wait_->wait_writable(fd_);
}

void StandardOutput::send_due(bool at_once) {
    if (kind_ == Kind::Capture) {
        captured_.append(pending_, 0, due_);
        pending_.erase(0, due_);
        due_ = 0;
        return;
    }
    // A block at a time, each once the descriptor can take it: a pipe with
    // room for one never blocks a write of one block. A wait may have sent
    // some or all of it: what is due is looked at again after each.
    while (!broken_ && due_ > 0) {
        if (!writable(at_once)) {
            broken_ = true;
            break;
        }
        if (due_ == 0) break;
        const size_t block = std::min(due_, kRedirectedBlock);
        const ssize_t written = ::write(fd_, pending_.data(), block);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            broken_ = true;
            break;
        }
        pending_.erase(0, static_cast<size_t>(written));
        due_ -= static_cast<size_t>(written);
    }
    if (broken_) {
        pending_.clear();
        due_ = 0;
    }
}

}  // namespace platform::console
