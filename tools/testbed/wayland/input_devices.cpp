#include "testbed/wayland/input_devices.h"

#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "testbed/read_line.h"

namespace testpat::testbed {
namespace {

// Long enough for a compositor on the busiest machine: a working one
// answers at once.
constexpr std::chrono::seconds kAnswer{30};

}  // namespace

InputDevices::InputDevices(const std::vector<std::string>& environment,
                           const std::string& stderr_path) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        throw std::runtime_error("no socket pair for the input devices");
    socket_ = ends[0];
    try {
        tool_ = std::make_unique<Process>(Process::Options{
            {TESTPAT_WAYLAND_INPUT_BINARY}, environment, "/dev/null", stderr_path, ends[1]});
    } catch (...) {
        close(ends[1]);
        close(socket_);
        throw;
    }
    close(ends[1]);
    const std::string answer = read_line(socket_, kAnswer);
    if (answer != "ready") {
        close(socket_);
        throw std::runtime_error("the keyboard did not come up: " +
                                 (answer.empty() ? read_file(stderr_path) : answer));
    }
}

InputDevices::~InputDevices() {
    // The end of its input ends the tool; it is killed if it does not go.
    close(socket_);
    tool_->wait_for(std::chrono::seconds{5});
}

void InputDevices::send(const std::string& command) {
    const std::string line = command + "\n";
    if (write(socket_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        throw std::runtime_error("the input devices are gone");
    const std::string answer = read_line(socket_, kAnswer);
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

}  // namespace testpat::testbed
