// A helper program a test keeps running and talks to, one command a line
// over a socket handed to it as descriptor 3: it answers "ready" once, then
// "ok" or "error: <why>" to each command once it is carried out. The test's
// input devices (input_devices.cpp) and the desktops' bus
// (desktop_bus.cpp) are such tools.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "child_process.h"

namespace testpat::e2e {

class CommandTool {
  public:
    // Throws std::runtime_error, saying `what` did not come up, when the
    // tool does not answer "ready" within a few seconds.
    CommandTool(ChildProcess::Options options, const std::string& what);
    ~CommandTool();
    CommandTool(const CommandTool&) = delete;
    CommandTool& operator=(const CommandTool&) = delete;

    // Throws std::runtime_error with the tool's answer when it is not "ok".
    // A tool that does not answer within `timeout` is let go: its answer
    // would be taken for the next command's.
    void send(const std::string& command,
              std::chrono::milliseconds timeout = std::chrono::seconds{30});

  private:
    int socket_ = -1;
    std::unique_ptr<ChildProcess> tool_;
};

}  // namespace testpat::e2e
