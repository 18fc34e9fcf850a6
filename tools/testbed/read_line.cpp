/*
 * Collects a line from a descriptor byte by byte, with one deadline for the whole line rather than
 * one per byte.
 */
#include "testbed/read_line.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace testpat::testbed {

std::string read_line(int fd, std::chrono::milliseconds timeout) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Worked out again before each poll, so a slow writer or an interrupted call cannot
        // stretch the wait. A remainder under 1 ms truncates to 0 and ends it.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return "";
        pollfd readable{fd, POLLIN, 0};
        const int ready = poll(&readable, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return "";
        char c = 0;
        const ssize_t got = read(fd, &c, 1);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // 0 means the other end closed: a partial line is dropped, not returned.
        if (got != 1) return "";
        if (c == '\n') return line;
        line += c;
    }
}

}  // namespace testpat::testbed
