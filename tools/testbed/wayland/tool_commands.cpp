/*
 * Exchanges newline-ended lines with another process over descriptor 3, used for both directions.
 */
#include "testbed/wayland/tool_commands.h"

#include <unistd.h>

namespace testpat::testbed {

namespace {
constexpr int kCommands = 3;
}  // namespace

std::optional<std::string> read_command() {
    std::string line;
    char c = 0;
    for (;;) {
        // One byte at a time, so nothing past the newline is taken from the next command.
        const ssize_t got = read(kCommands, &c, 1);
        if (got <= 0) return line.empty() ? std::nullopt : std::optional<std::string>(line);
        if (c == '\n') return line;
        line += c;
    }
}

bool answer(const std::string& line) {
    const std::string text = line + "\n";
    return write(kCommands, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

}  // namespace testpat::testbed
