// One line from a pipe or socket that a helper process writes to (a
// server's display number, a tool's answer), waited for on the descriptor.
#pragma once

#include <chrono>
#include <string>

namespace testpat::testbed {

// The next line from `fd` without its newline, read a byte at a time so
// nothing after it is taken; empty once `timeout` has passed, or the other
// end closed, before a whole line came.
std::string read_line(int fd, std::chrono::milliseconds timeout);

}  // namespace testpat::testbed
