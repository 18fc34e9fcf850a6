/*
 * Writes key presses and pointer moves as text commands to the input tool and waits for its answer
 * to each.
 */
#include "input_devices_client.h"

namespace testpat::e2e {

InputDevices::InputDevices(const std::vector<std::string>& environment,
                           const std::string& stderr_path,
                           const std::optional<ChildProcess::Options::Account>& account)
    : tool_(
          ChildProcess::Options{
              {WAYLAND_INPUT_BINARY}, environment, "/dev/null", stderr_path, -1, account},
          "the test's keyboard") {}

void InputDevices::type(const std::vector<std::string>& keys) {
    // Waits at most five seconds for a key, not send's usual thirty; a key that fails throws, and
    // those after it are not sent.
    for (const std::string& key : keys)
        tool_.send("key " + key, std::chrono::seconds{5});
}

void InputDevices::move_pointer(int x, int y, int width, int height) {
    // The layout's size goes along with the position: the middle of 640x480 is sent as "pointer
    // 320 240 640 480".
    tool_.send("pointer " + std::to_string(x) + " " + std::to_string(y) + " " +
                   std::to_string(width) + " " + std::to_string(height),
               std::chrono::seconds{5});
}

}  // namespace testpat::e2e
