// Where a test's Wayland compositor lives: the account it runs as and a
// runtime folder of its own for its sockets.
//
// Compositors refuse to run as root (sway) or warn about it, and CI runs
// the tests as root: there the compositor runs as an unprivileged system
// account made for the tests (made once, then reused). Run as anyone else,
// the tests and tools run the compositor as themselves. The clients they
// start (testpat, grim, the input devices) stay with the caller's own
// account: root may use the compositor's socket, and the compositor's
// owner does anyway.
#pragma once

#include <optional>
#include <string>

#include "testbed/process.h"

namespace testpat::testbed {

class CompositorHome {
  public:
    // Throws std::runtime_error when the account or the folder cannot be
    // made.
    CompositorHome();
    ~CompositorHome();
    CompositorHome(const CompositorHome&) = delete;
    CompositorHome& operator=(const CompositorHome&) = delete;

    // Mode 0700, owned by the compositor's account.
    const std::string& runtime_dir() const { return runtime_dir_; }
    // The account to start the compositor as; none to keep the test's.
    const std::optional<Process::Account>& account() const { return account_; }
    // Writes `name` in the runtime folder (and the folders on its way),
    // readable by the compositor.
    std::string write_file(const std::string& name, const std::string& content) const;

  private:
    std::string runtime_dir_;
    std::optional<Process::Account> account_;
};

}  // namespace testpat::testbed
