/*
 * Starts a helper process with one end of a socket pair and drives it by lines of text. The
 * constructor returns once the tool has answered "ready"; after that each send writes one command
 * and blocks until its "ok". Any other answer, or none in time, becomes an exception. Closing the
 * socket is what tells the tool to finish.
 */
#include "command_tool.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testpat::e2e {
namespace {

using namespace std::chrono_literals;

// One line from `fd`, or empty once `timeout` has passed or it closed.
std::string read_line(int fd, std::chrono::milliseconds timeout) {
    std::string line;
    // One deadline covers the whole line, so bytes that trickle in do not extend it.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd readable{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) return "";
        char c = 0;
        // Reading single bytes leaves whatever follows the newline in the socket for the next
        // call; a line cut off by a close is dropped.
        if (read(fd, &c, 1) != 1) return "";
        if (c == '\n') return line;
        line += c;
    }
}

}  // namespace

CommandTool::CommandTool(ChildProcess::Options options, const std::string& what) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        throw std::runtime_error("no socket pair for " + what);
    socket_ = ends[0];
    // Kept open across exec even where it is already descriptor 3.
    fcntl(ends[1], F_SETFD, 0);
    options.pass_fd = ends[1];
    try {
        tool_ = std::make_unique<ChildProcess>(options);
    } catch (...) {
        close(ends[1]);
        close(socket_);
        throw;
    }
    // While this copy stayed open, the tool's exit would not read as end of file here.
    close(ends[1]);
    const std::string answer = read_line(socket_, 10s);
    if (answer != "ready") {
        // The destructor does not run when the constructor throws.
        close(socket_);
        throw std::runtime_error(what + " did not come up: " +
                                 (answer.empty() ? read_file(options.stderr_path) : answer));
    }
}

CommandTool::~CommandTool() {
    // The end of its input ends the tool; it is killed if it does not go.
    if (socket_ >= 0) close(socket_);
    tool_->wait_for(2s);
}

void CommandTool::send(const std::string& command, std::chrono::milliseconds timeout) {
    const std::string line = command + "\n";
    if (socket_ < 0 ||
        write(socket_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        throw std::runtime_error("the tool for \"" + command + "\" is gone");
    const std::string answer = read_line(socket_, timeout);
    // After a timeout a late "ok" could pass for the next command's answer, so the connection is
    // given up and later sends throw.
    if (answer.empty()) {
        close(socket_);
        socket_ = -1;
    }
    if (answer != "ok")
        throw std::runtime_error(command + ": " + (answer.empty() ? "no answer" : answer));
}

}  // namespace testpat::e2e
