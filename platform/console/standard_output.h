// Where the program's standard output goes: the console device when it is
// the console, or the bytes unchanged to a file or pipe (or, for tests, to
// memory, as a file would hold them).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/ansi_device.h"

namespace platform::console {

class StandardOutput {
  public:
    enum class Kind { Console, Descriptor, Capture };
    // Redirected output is written in blocks of this size, as the DOS run
    // time buffers it; the console gets every byte at once.
    static constexpr size_t kRedirectedBlock = 512;

    static StandardOutput console() { return StandardOutput(Kind::Console, -1); }
    static StandardOutput descriptor(int fd) { return StandardOutput(Kind::Descriptor, fd); }
    static StandardOutput capture() { return StandardOutput(Kind::Capture, -1); }
    // The console when `fd` is a terminal or anything but a file or a pipe.
    static StandardOutput for_descriptor(int fd);

    Kind kind() const { return kind_; }
    bool is_console() const { return kind_ == Kind::Console; }

    // The console gets the bytes at once; a file or pipe in whole blocks,
    // and the rest at flush(). A closed pipe or a full disk loses the
    // output, never the program.
    void write(std::string_view bytes, AnsiConsoleDevice& device);
    void flush();
    // What a redirected output has received so far.
    const std::string& captured() const { return captured_; }
    bool broken() const { return broken_; }

  private:
    StandardOutput(Kind kind, int fd) : kind_(kind), fd_(fd) {}
    void emit(std::string_view bytes);

    Kind kind_;
    int fd_;
    bool broken_ = false;
    std::string pending_;  // less than a block
    std::string captured_;
};

}  // namespace platform::console
