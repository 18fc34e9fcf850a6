// A keyboard and a mouse plugged into a Wayland compositor: the
// testpat-wayland-input helper (input_devices_tool.cpp), started once and
// kept for the object's life, so the seat has the same keyboard from before
// the program starts to after it ends, as a user's does.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "testbed/command_tool.h"

namespace testpat::testbed {

class InputDevices {
  public:
    // Throws std::runtime_error when the devices are not the seat's. As
    // `account` where the compositor lets only its own account's clients
    // type (kwin).
    InputDevices(const std::vector<std::string>& environment, const std::string& stderr_path,
                 const std::optional<Process::Account>& account = std::nullopt);

    // Keys in xdotool's notation, typed one after another, each taken by
    // the compositor before the next. Throws on an unknown key.
    void type(const std::vector<std::string>& keys);
    // The pointer to (x, y) of the layout, `width` x `height`.
    void move_pointer(int x, int y, int width, int height);

  private:
    CommandTool tool_;
};

}  // namespace testpat::testbed
