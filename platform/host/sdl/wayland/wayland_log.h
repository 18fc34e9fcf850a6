// libwayland writes its complaints to standard error itself ("error:
// XDG_RUNTIME_DIR is invalid or not set in the environment.", a protocol
// error as the connection closes), before the program can say in its one
// line what went wrong. Once kept here, they reach standard error no more:
// the last one is there for that line to name.
#pragma once

#include <string>

namespace platform::host::sdl {

// From now on, for the rest of the process. Safe to call again.
void keep_wayland_log();
// The last message kept, without its "error: " and its full stop; empty
// when there was none since the last forget_wayland_log().
std::string last_wayland_message();
void forget_wayland_log();

}  // namespace platform::host::sdl
