// A helper program kept running and talked to, one command a line over a
// socket handed to it as descriptor 3: it answers "ready" once, then "ok"
// or "error: <why>" to each command once it is carried out. The Wayland
// keyboard and mouse (wayland/input_devices_tool.cpp) and the desktops'
// bus (wayland/desktop_bus_tool.cpp) are such tools.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "testbed/process.h"

namespace testpat::testbed {

// Long enough for a tool or its compositor on the busiest machine: a
// working one answers at once.
inline constexpr std::chrono::seconds kToolAnswer{30};

class CommandTool {
  public:
    // Throws std::runtime_error, saying `what` did not come up, when the
    // tool does not answer "ready" within kToolAnswer.
    CommandTool(Process::Options options, const std::string& what);
    ~CommandTool();
    CommandTool(const CommandTool&) = delete;
    CommandTool& operator=(const CommandTool&) = delete;

    // Throws std::runtime_error with the tool's answer when it is not "ok".
    // A tool that does not answer within `timeout` is let go: its answer
    // would be taken for the next command's.
    void send(const std::string& command, std::chrono::milliseconds timeout = kToolAnswer);

  private:
    int socket_ = -1;
    std::unique_ptr<Process> tool_;
};

}  // namespace testpat::testbed
