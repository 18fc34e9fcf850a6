// A program the end-to-end tests start: its own environment and output
// files, and killed when the test is done with it, whatever happened (and
// by the kernel if the test process itself dies first).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace testpat::e2e {

// How a process ended, as waitpid tells it.
struct ExitStatus {
    int raw = 0;
    bool exited() const;
    int code() const;  // when exited()
    bool signalled() const;
    int signal() const;  // when signalled()
    std::string describe() const;
};

class ChildProcess {
  public:
    struct Options {
        std::vector<std::string> argv;  // argv[0] is the program's path
        std::vector<std::string> env;   // the whole environment
        std::string stdout_path = "/dev/null";
        std::string stderr_path = "/dev/null";
        int pass_fd = -1;  // handed to the program as descriptor 3
        // Run as this account instead of the test's own (the test as root).
        struct Account {
            uid_t uid;
            gid_t gid;
        };
        std::optional<Account> account = std::nullopt;
        // Standard output instead of stdout_path: this descriptor of the
        // test's, or (kClosed) none at all.
        int stdout_fd = -1;
        static constexpr int kClosed = -2;
    };

    explicit ChildProcess(const Options& options);  // throws std::runtime_error
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    void send(int signal);
    // Waits up to `timeout` for the process to end.
    std::optional<ExitStatus> wait_for(std::chrono::milliseconds timeout);
    // The processor time it has used so far, user and system.
    std::chrono::milliseconds cpu_time() const;

  private:
    pid_t pid_ = -1;
    std::optional<ExitStatus> status_;
};

// The whole content of a file, or empty.
std::string read_file(const std::string& path);

// The absolute path of `program` found on PATH, or empty.
std::string find_on_path(const std::string& program);

// Runs a tool to its end (killing it after `timeout`); its standard output
// goes to `stdout_path`.
std::optional<ExitStatus> run_tool(const std::vector<std::string>& argv,
                                   const std::vector<std::string>& env,
                                   const std::string& stdout_path = "/dev/null",
                                   std::chrono::milliseconds timeout = std::chrono::seconds{10});

}  // namespace testpat::e2e
