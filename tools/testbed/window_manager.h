// A window manager on a private X server: openbox, as a desktop without
// one of the large environments runs it, up for the life of the object,
// with a home of its own so that no configuration of the user's is read.
#pragma once

#include <memory>
#include <string>

#include "testbed/process.h"
#include "testbed/x_server.h"

namespace testpat::testbed {

class WindowManager {
  public:
    // Once it is ready for windows. Throws std::runtime_error when it is not.
    WindowManager(XServer& x, const std::string& openbox, const std::string& scratch_dir);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

  private:
    std::unique_ptr<Process> process_;
};

}  // namespace testpat::testbed
