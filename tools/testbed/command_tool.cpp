/*
 * Starts a helper process on one end of a socket pair and exchanges single lines with it over the
 * other. Each command is followed by reading its answer, so the two sides stay in step. A socket_
 * of -1 means that the conversation has ended.
 */
#include "testbed/command_tool.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "testbed/read_line.h"

namespace testpat::testbed {

CommandTool::CommandTool(Process::Options options, const std::string& what) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        throw std::runtime_error("no socket pair for " + what);
    socket_ = ends[0];
    // Kept open across exec even where it is already descriptor 3.
    fcntl(ends[1], F_SETFD, 0);
    options.pass_fd = ends[1];
    try {
        tool_ = std::make_unique<Process>(options);
    } catch (...) {
        close(ends[1]);
        close(socket_);
        throw;
    }
    // While this copy stayed open, the tool's exit would not show as the end of the stream.
    close(ends[1]);
    const std::string answer = read_line(socket_, kToolAnswer);
    if (answer != "ready") {
        close(socket_);
        throw std::runtime_error(what + " did not come up: " +
                                 (answer.empty() ? read_file(options.stderr_path) : answer));
    }
}

CommandTool::~CommandTool() {
    // The end of its input ends the tool; it is killed if it does not go.
    if (socket_ >= 0) close(socket_);
    tool_->wait_for(std::chrono::seconds{5});
}

void CommandTool::send(const std::string& command, std::chrono::milliseconds timeout) {
    const std::string line = command + "\n";
    if (socket_ < 0 ||
        write(socket_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        throw std::runtime_error("the tool for \"" + command + "\" is gone");
    const std::string answer = read_line(socket_, timeout);
    // An empty answer ends the conversation for good: later calls throw at the check above without
    // writing anything.
    if (answer.empty()) {
        close(socket_);
        socket_ = -1;
    }
    if (answer != "ok")
        throw std::runtime_error(command + ": " + (answer.empty() ? "no answer" : answer));
}

}  // namespace testpat::testbed
