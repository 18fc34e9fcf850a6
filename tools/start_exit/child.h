// A process the report starts, and what can be read of it from /proc while
// it runs: the moment it ends, the processor time it has used, its memory.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace start_exit {

using Clock = std::chrono::steady_clock;

class Child {
  public:
    // Starts `argv` with `env` as its whole environment, its standard
    // output on /dev/null, its standard error on `stderr_path`, and
    // `pass_fd`, if any, as its descriptor 3. Throws std::runtime_error.
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
          const std::string& stderr_path = "/dev/null", int pass_fd = -1);
    ~Child();  // kills it if it still runs
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    // When it ended, once it has, waiting at most `timeout`. It is not yet
    // reaped, so what it used can still be read.
    std::optional<Clock::time_point> ended_within(std::chrono::milliseconds timeout);
    // Reaps it: waitpid's status.
    int reap();
    // SIGTERM, and SIGKILL if it is still there a second later; reaped.
    void terminate();

    // Processor time of all its threads so far, user and system.
    std::chrono::nanoseconds cpu_time() const;
    // Resident memory, and the part of it written by the process alone.
    double resident_mib() const;
    double private_dirty_mib() const;

  private:
    pid_t pid_ = -1;
    int pidfd_ = -1;
    bool reaped_ = false;
};

// This process's environment without the variables named in `drop`, and
// with `add` ("NAME=value") added.
std::vector<std::string> environment_with(const std::vector<std::string>& add,
                                          const std::vector<std::string>& drop);

}  // namespace start_exit
