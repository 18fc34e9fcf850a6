// Where the program's standard output goes: the bytes unchanged to a file or
// a pipe someone redirected it to (or, for tests, to memory, as a file would
// hold them); otherwise the console device. A terminal, a socket (what a
// desktop launcher or systemd gives a program), a closed standard output
// (which start-up puts on /dev/null) and any other device are the console.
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
    // A file or a pipe's descriptor; the console for anything else.
    static StandardOutput for_descriptor(int fd);

    // A pipe whose reader is slow, or gone away without closing it, makes
    // the writer wait. The wait asks `wait` whether to go on waiting.
    class ReaderWait {
      public:
        // Returns once `fd` can take more bytes (true), or when the run is
        // ending and what is left of the output is to be given up (false).
        virtual bool wait_writable(int fd) = 0;

      protected:
        ~ReaderWait() = default;
    };
    void wait_for_readers_with(ReaderWait* wait) { wait_ = wait; }

    Kind kind() const { return kind_; }
    bool is_console() const { return kind_ == Kind::Console; }

    // The console gets the bytes at once; a file or pipe in whole blocks,
    // and the rest at flush(). A closed pipe or a full disk loses the
    // output, never the program; so does a run that ends while the writer
    // waits for a reader.
    void write(std::string_view bytes, AnsiConsoleDevice& device);
    void flush();
    // For an end that cannot wait, not even for a reader: what the
    // descriptor takes now goes, the rest is given up. Safe to call from
    // inside a wait for a reader: no byte goes out twice.
    void flush_at_once();
    // What a redirected output has received so far.
    const std::string& captured() const { return captured_; }
    bool broken() const { return broken_; }

  private:
    StandardOutput(Kind kind, int fd) : kind_(kind), fd_(fd) {}
    // Sends the first `due_` bytes of what is pending, waiting for a
    // reader unless `at_once`.
    void send_due(bool at_once);
    bool writable(bool at_once);

    Kind kind_;
    int fd_;
    ReaderWait* wait_ = nullptr;
    bool broken_ = false;
    // Written by the program and not yet sent; the first `due_` bytes of it
    // are to be sent now. Bytes leave it as they are sent, so a send begun
    // inside another one sends only what the outer has not.
    std::string pending_;
    size_t due_ = 0;
    std::string captured_;
};

}  // namespace platform::console
