// A compositor as a client sees it through wayland_global_filter: the same
// compositor less the `hidden` globals, on a socket of its own beside the
// compositor's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "testbed/process.h"
#include "testbed/wayland/wayland_compositor.h"
#include "testbed_names.h"

namespace testpat::e2e {

class FilteredCompositor {
  public:
    // Throws std::runtime_error when the filter does not come up.
    FilteredCompositor(const testbed::WaylandCompositor& compositor,
                       const std::vector<std::string>& hidden, const std::string& log_path);
    ~FilteredCompositor();
    // XDG_RUNTIME_DIR and WAYLAND_DISPLAY.
    std::vector<std::string> environment() const;

  private:
    std::string runtime_dir_;
    std::string socket_name_;
    std::unique_ptr<testbed::Process> filter_;
};

}  // namespace testpat::e2e
