// Which standard outputs receive the program's bytes, and which are the
// console: only what a person redirected on purpose, a file or a pipe.
#include "console/standard_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "runtime/standard_descriptors.h"

namespace {

using platform::console::StandardOutput;
using Kind = StandardOutput::Kind;

TEST(StandardOutputKind, OnlyAFileOrAPipeIsRedirected) {
    char file_name[] = "/tmp/testpat-output-XXXXXX";
    const int file = mkstemp(file_name);
    ASSERT_GE(file, 0);
    unlink(file_name);
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    int socket_ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, socket_ends), 0);
    const int null = open("/dev/null", O_WRONLY);
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    int closed = dup(null);
    close(closed);

    const struct {
        const char* what;
        int fd;
        Kind kind;
    } cases[] = {
        {"a file", file, Kind::Descriptor},
        {"a pipe", pipe_ends[1], Kind::Descriptor},
        {"a socket, as a desktop launcher gives", socket_ends[1], Kind::Console},
        {"/dev/null", null, Kind::Console},
        {"a terminal", terminal, Kind::Console},
        {"nothing: a closed descriptor", closed, Kind::Console},
    };
    for (const auto& c : cases) {
        if (c.fd < 0 && c.fd != closed) continue;  // no terminals here
        EXPECT_EQ(StandardOutput::for_descriptor(c.fd).kind(), c.kind) << c.what;
    }
    for (const int fd : {file, pipe_ends[0], pipe_ends[1], socket_ends[0], socket_ends[1], null})
        close(fd);
    if (terminal >= 0) close(terminal);
}

// In a child of its own, so the test's descriptors are left alone: the
// closed ones of 0, 1 and 2 are opened on /dev/null, the others untouched.
TEST(StandardDescriptors, ClosedOnesAreOpenedOnDevNull) {
    struct stat null_device {};
    ASSERT_EQ(stat("/dev/null", &null_device), 0);
    const std::function<bool(int)> is_null = [&](int fd) {
        struct stat info {};
        return fstat(fd, &info) == 0 && S_ISCHR(info.st_mode) &&
               info.st_rdev == null_device.st_rdev;
    };
    for (const std::vector<int>& closed : {std::vector<int>{1}, {0, 1, 2}, {0, 2}, {}}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Standard error (or, when it is closed, input) marks the file
            // that must stay.
            const int marker = open("/tmp", O_RDONLY | O_DIRECTORY);
            dup2(marker, 1);
            dup2(marker, 0);
            dup2(marker, 2);
            close(marker);
            for (const int fd : closed)
                close(fd);
            const auto open_above_two = [] {
                int open_ones = 0;
                for (int fd = 3; fd < 1024; ++fd)
                    open_ones += fcntl(fd, F_GETFD) != -1;
                return open_ones;
            };
            const int open_before = open_above_two();
            const auto said_closed = platform::runtime::open_closed_standard_descriptors();
            for (int fd = 0; fd <= 2; ++fd) {
                const bool was_closed = std::find(closed.begin(), closed.end(), fd) != closed.end();
                if (was_closed != is_null(fd)) _exit(10 + fd);
                if (was_closed != said_closed[fd]) _exit(40 + fd);
                if (fcntl(fd, F_GETFD) == -1) _exit(20 + fd);
            }
            // Nothing else was left open.
            if (open_above_two() != open_before) _exit(30);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "closed " << closed.size() << ": child says " << WEXITSTATUS(status);
    }
}

}  // namespace
