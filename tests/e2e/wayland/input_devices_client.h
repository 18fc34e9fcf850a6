// The test's keyboard and mouse on a Wayland compositor: the wayland_input
// tool (input_devices.cpp), started once and kept for the whole test, so
// the seat has the same keyboard from before the program starts to after
// it ends, as a user's does.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "command_tool.h"

namespace testpat::e2e {

class InputDevices {
  public:
    // Throws std::runtime_error when the devices are not the seat's within
    // a few seconds. As `account` where the compositor lets only its own
    // account's clients type (kwin).
    InputDevices(const std::vector<std::string>& environment, const std::string& stderr_path,
                 const std::optional<ChildProcess::Options::Account>& account = std::nullopt);

    // Keys in xdotool's notation, typed one after another, each taken by
    // the compositor before the next. Throws on an unknown key.
    void type(const std::vector<std::string>& keys);
    // The pointer to (x, y) of the layout, `width` x `height`.
    void move_pointer(int x, int y, int width, int height);

  private:
    CommandTool tool_;
};

}  // namespace testpat::e2e
