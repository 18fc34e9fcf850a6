// The tool's side of command_tool.h: commands read from descriptor 3, one a
// line, and answers written back on it.
#pragma once

#include <optional>
#include <string>

namespace testpat::testbed {

// The next command, or nullopt once the test has closed its end.
std::optional<std::string> read_command();
// False once the test is gone.
bool answer(const std::string& line);

}  // namespace testpat::testbed
