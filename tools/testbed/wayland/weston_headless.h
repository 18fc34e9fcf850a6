// A private weston on its headless backend: a compositor with outputs and
// a shell but no seat at all, which is what some desktops' compositors
// look like to a client that wants a keyboard.
#pragma once

#include <memory>
#include <string>

#include "testbed/process.h"
#include "testbed/wayland/wayland_compositor.h"

namespace testpat::testbed {

class WestonHeadless final : public WaylandCompositor {
  public:
    // Throws std::runtime_error when weston does not come up.
    WestonHeadless(const WaylandTools& tools, const std::string& scratch_dir);
    ~WestonHeadless() override;

  private:
    std::unique_ptr<Process> weston_;
};

}  // namespace testpat::testbed
