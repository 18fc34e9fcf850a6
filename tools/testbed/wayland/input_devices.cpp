/*
 * Turns calls into one-line text commands for a helper process, which does the actual typing and
 * pointing.
 */
#include "testbed/wayland/input_devices.h"

namespace testpat::testbed {

InputDevices::InputDevices(const std::vector<std::string>& environment,
                           const std::string& stderr_path,
                           const std::optional<Process::Account>& account)
    : tool_(
          Process::Options{
              {TESTPAT_WAYLAND_INPUT_BINARY}, environment, "/dev/null", stderr_path, -1, account},
          "the keyboard") {}

void InputDevices::type(const std::vector<std::string>& keys) {
    // One command a key: the helper reads a single word after "key" and ignores the rest.
    for (const std::string& key : keys)
        tool_.send("key " + key);
}

// The helper refuses x >= width or y >= height: in 1280 x 720 the last place is (1279, 719).
void InputDevices::move_pointer(int x, int y, int width, int height) {
    tool_.send("pointer " + std::to_string(x) + " " + std::to_string(y) + " " +
               std::to_string(width) + " " + std::to_string(height));
}

}  // namespace testpat::testbed
