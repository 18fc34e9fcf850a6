// A program started on a pseudo-terminal of its own, as from a shell: it
// leads a new session, the terminal is its controlling terminal and it is
// the terminal's foreground process group, so characters typed on the
// terminal (^C) reach it as signals the way they would from a real one.
// Its standard input, output and error are the terminal.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <memory>
#include <string>
#include <vector>

#include "testbed_names.h"

namespace testpat::e2e {

class TerminalSession {
  public:
    TerminalSession();  // throws std::runtime_error
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // The terminal's settings as they are now.
    termios settings() const;

    // Starts `argv` with environment `env` on the terminal, once the
    // program started before has ended; returns once it is the terminal's
    // foreground process.
    void start(const std::vector<std::string>& argv, const std::vector<std::string>& env);
    // The program started last.
    Process& process() { return *process_; }

    // Characters typed on the terminal's keyboard.
    void type(const std::string& characters);
    // What has been shown on the terminal since the last call.
    std::string shown();

  private:
    int master_ = -1;
    int slave_ = -1;  // kept open by the test to read the settings
    std::string slave_path_;
    std::unique_ptr<Process> process_;
};

}  // namespace testpat::e2e
