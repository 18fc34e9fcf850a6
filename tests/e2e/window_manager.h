// A window manager on a test's X server: openbox, as a desktop without one
// of the large environments runs it, up for the life of the object.
#pragma once

#include <memory>
#include <string>

#include "child_process.h"
#include "x_server.h"

namespace testpat::e2e {

class WindowManager {
  public:
    // Once it is ready for windows. Throws std::runtime_error when it is not
    // within 10 s.
    WindowManager(XServer& x, const std::string& openbox, const std::string& scratch_dir);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

  private:
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace testpat::e2e
