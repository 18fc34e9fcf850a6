#include "input_devices_client.h"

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
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd readable{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) return "";
        char c = 0;
        if (read(fd, &c, 1) != 1) return "";
        if (c == '\n') return line;
        line += c;
    }
}

}  // namespace

InputDevices::InputDevices(const std::vector<std::string>& environment,
                           const std::string& stderr_path) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        throw std::runtime_error("no socket pair for the input devices");
    socket_ = ends[0];
    // Kept open across exec even where it is already descriptor 3.
    fcntl(ends[1], F_SETFD, 0);
    try {
        tool_ = std::make_unique<ChildProcess>(ChildProcess::Options{
            {WAYLAND_INPUT_BINARY}, environment, "/dev/null", stderr_path, ends[1]});
    } catch (...) {
        close(ends[1]);
        close(socket_);
        throw;
    }
    close(ends[1]);
    const std::string answer = read_line(socket_, 5s);
    if (answer != "ready") {
        close(socket_);
        throw std::runtime_error("the test's keyboard did not come up: " +
                                 (answer.empty() ? read_file(stderr_path) : answer));
    }
}

InputDevices::~InputDevices() {
    // The end of its input ends the tool; it is killed if it does not go.
    close(socket_);
    tool_->wait_for(2s);
}

void InputDevices::send(const std::string& command) {
    const std::string line = command + "\n";
    if (write(socket_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        throw std::runtime_error("the test's input devices are gone");
    const std::string answer = read_line(socket_, 5s);
    if (answer != "ok")
        throw std::runtime_error(command + ": " + (answer.empty() ? "no answer" : answer));
}

void InputDevices::type(const std::vector<std::string>& keys) {
    for (const std::string& key : keys)
        send("key " + key);
}

void InputDevices::move_pointer(int x, int y, int width, int height) {
    send("pointer " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) +
         " " + std::to_string(height));
}

}  // namespace testpat::e2e
