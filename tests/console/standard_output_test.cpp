// Which standard outputs receive the program's bytes, and which are the
// console: only what a person redirected on purpose, a file or a pipe; and
// what a redirected one sends when the run ends without time to wait.
#include "console/standard_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

// A pipe whose reader reads only when a test says.
class PipeUnderTest {
  public:
    PipeUnderTest() { EXPECT_EQ(pipe(ends_), 0); }
    ~PipeUnderTest() {
        close(ends_[0]);
        close(ends_[1]);
    }
    int write_end() const { return ends_[1]; }
    // Fills it to the brim, as a reader that stopped reading leaves it.
    void fill() {
        fcntl(ends_[1], F_SETFL, O_NONBLOCK);
        const std::string chunk(512, 'f');
        for (ssize_t n; (n = ::write(ends_[1], chunk.data(), chunk.size())) > 0;)
            filler_ += chunk.substr(0, static_cast<size_t>(n));
        fcntl(ends_[1], F_SETFL, 0);
    }
    const std::string& filler() const { return filler_; }
    // Everything it holds now.
    std::string drain() {
        fcntl(ends_[0], F_SETFL, O_NONBLOCK);
        std::string got;
        char buffer[4096];
        for (ssize_t n; (n = read(ends_[0], buffer, sizeof buffer)) > 0;)
            got.append(buffer, static_cast<size_t>(n));
        return got;
    }

  private:
    int ends_[2] = {-1, -1};
    std::string filler_;
};

// Bytes that show their own order: a block and a half of them.
std::string numbered_bytes() {
    std::string bytes;
    for (int i = 0; bytes.size() < 768; ++i)
        bytes += std::to_string(i) + ' ';
    return bytes;
}

// Counts the waits it is asked for, and answers none of them.
struct NoReader final : StandardOutput::ReaderWait {
    bool wait_writable(int) override {
        ++waits;
        return false;
    }
    int waits = 0;
};

// An end that cannot wait sends what the pipe takes, and never waits for a
// reader: not where one reads, not where none does.
TEST(RedirectedOutputAtOnce, SendsWhatThePipeTakesAndWaitsForNoReader) {
    platform::vga::TextMemory text;
    platform::console::AnsiConsoleDevice unused(text);  // a redirected output needs none
    const std::string bytes = numbered_bytes();
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "a full pipe" : "a pipe with room");
        PipeUnderTest pipe;
        if (full) pipe.fill();
        StandardOutput output = StandardOutput::descriptor(pipe.write_end());
        NoReader reader;
        output.wait_for_readers_with(&reader);
        output.write(bytes.substr(0, 300), unused);  // less than a block: kept
        output.flush_at_once();
        EXPECT_EQ(reader.waits, 0);
        EXPECT_EQ(pipe.drain(), full ? pipe.filler() : bytes.substr(0, 300));
    }
}

// The display can go while the program waits for a slow reader, and its
// last words flush the output from inside that wait: every byte goes out
// once, in order, whether or not the wait then says to go on.
TEST(RedirectedOutputAtOnce, AFlushFromInsideAWaitSendsEachByteOnce) {
    platform::vga::TextMemory text;
    platform::console::AnsiConsoleDevice unused(text);  // a redirected output needs none
    const std::string bytes = numbered_bytes();
    for (const bool go_on : {false, true}) {
        SCOPED_TRACE(go_on ? "the wait goes on" : "the wait gives up");
        PipeUnderTest pipe;
        pipe.fill();
        StandardOutput output = StandardOutput::descriptor(pipe.write_end());
        struct FlushingWait final : StandardOutput::ReaderWait {
            bool wait_writable(int) override {
                ++waits;
                received += pipe->drain();  // the reader catches up
                output->flush_at_once();
                return go_on;
            }
            PipeUnderTest* pipe;
            StandardOutput* output;
            bool go_on;
            std::string received;
            int waits = 0;
        } wait{};
        wait.pipe = &pipe;
        wait.output = &output;
        wait.go_on = go_on;
        output.wait_for_readers_with(&wait);
        output.write(bytes, unused);
        output.flush();
        EXPECT_EQ(wait.waits, 1);
        EXPECT_EQ(wait.received + pipe.drain(), pipe.filler() + bytes);
    }
}

}  // namespace
