// A program started by a test or a tool: its whole environment and output
// files given, watched through a pidfd from the start, and killed when the
// object goes, whatever happened (and by the kernel if the starting process
// dies first). What it uses can be read while it runs, and after it ended
// as long as it is not reaped.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace testpat::testbed {

using Clock = std::chrono::steady_clock;

// How a process ended, as waitpid tells it.
struct ExitStatus {
    int raw = 0;
    bool exited() const;
    int code() const;  // when exited()
    bool signalled() const;
    int signal() const;  // when signalled()
    std::string describe() const;
};

class Process {
  public:
    struct Account {
        uid_t uid;
        gid_t gid;
    };

    struct Options {
        std::vector<std::string> argv;  // argv[0] is the program's path
        std::vector<std::string> env;   // the whole environment
        std::string stdout_path = "/dev/null";
        std::string stderr_path = "/dev/null";
        int pass_fd = -1;  // handed to the program as descriptor 3
        // Run as this account instead of the caller's own (a test as root).
        std::optional<Account> account = std::nullopt;
        // Standard output instead of stdout_path: this descriptor of the
        // caller's, or (kClosed) none at all.
        int stdout_fd = -1;
        static constexpr int kClosed = -2;
        // A terminal (its path) the program leads a new session on, as its
        // controlling terminal and its standard input, output and error.
        std::string controlling_terminal = "";
    };

    // Throws std::runtime_error when it cannot be started.
    explicit Process(const Options& options);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    void send(int signal);

    // Waits up to `timeout` for it to end, and reaps it.
    std::optional<ExitStatus> wait_for(std::chrono::milliseconds timeout);
    // Waits up to `timeout` for it to end without reaping it, so what it
    // used can still be read: when it was seen to end. Safe to call from
    // another thread while this one does other things.
    std::optional<Clock::time_point> ended_within(std::chrono::milliseconds timeout);
    // SIGTERM, and SIGKILL if it has not ended after `grace`; reaped.
    ExitStatus terminate(std::chrono::milliseconds grace = std::chrono::seconds{5});

    // What it has used so far (see process_use.h).
    std::chrono::nanoseconds cpu_time() const;
    long resident_bytes() const;
    long private_dirty_bytes() const;

  private:
    pid_t pid_ = -1;
    int pidfd_ = -1;
    std::optional<ExitStatus> status_;
};

// Waits up to `timeout` for `child`, a child of this process that something
// else started (a library's helper), to end, and reaps it; whether it did.
bool reap_within(pid_t child, std::chrono::milliseconds timeout);

// Runs a tool to its end (killing it after `timeout`); its standard output
// goes to `stdout_path`. Nullopt when it did not end in time.
std::optional<ExitStatus> run_tool(const std::vector<std::string>& argv,
                                   const std::vector<std::string>& env,
                                   const std::string& stdout_path = "/dev/null",
                                   std::chrono::milliseconds timeout = std::chrono::seconds{30});

// The absolute path of `program` found on PATH, or empty.
std::string find_on_path(const std::string& program);

// This process's environment without the variables named in `drop`, and
// with `add` ("NAME=value") added in place of any of the same name.
std::vector<std::string> environment_with(const std::vector<std::string>& add,
                                          const std::vector<std::string>& drop = {});

// The whole content of a file, or empty (also for a file of /proc whose
// process ends while it is read).
std::string read_file(const std::string& path);

}  // namespace testpat::testbed
