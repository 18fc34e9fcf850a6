// An Xvfb of 640x480 that a test can kill under a running program. The test
// process keeps no connection of its own to it (Xlib would end the test
// when the server goes): screenshots and keys go through ImageMagick and
// xdotool, one process each.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "x_server.h"

namespace testpat::e2e {

class LoneXServer {
  public:
    // Throws std::runtime_error when the server does not come up.
    LoneXServer(const XTools& tools, const std::string& scratch_dir);

    std::vector<std::string> environment() const { return {"DISPLAY=" + display_}; }
    Screenshot screenshot();
    // xdotool key names, typed one after another.
    void type(const std::vector<std::string>& keys);
    // SIGKILL, as a server that crashes.
    void kill();

  private:
    std::vector<std::string> tool_environment() const;

    XTools tools_;
    std::string scratch_dir_;
    std::unique_ptr<ChildProcess> server_;
    std::string display_;
};

}  // namespace testpat::e2e
