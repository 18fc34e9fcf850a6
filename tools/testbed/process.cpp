/*
 * Starts children with fork and exec, waits for their end through a pidfd and reaps them. The
 * argument and environment arrays are built before the fork; the child then sets up its signals
 * and descriptors and execs, while the parent opens the pidfd. The state that ties the methods
 * together is status_: it is empty until waitpid has reaped the child, and once set it keeps
 * signals and waits away from a pid that may by then belong to another process.
 */
#include "testbed/process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>

#include "testbed/process_use.h"

extern char** environ;

namespace testpat::testbed {

bool ExitStatus::exited() const {
    return WIFEXITED(raw);
}
int ExitStatus::code() const {
    return WEXITSTATUS(raw);
}
bool ExitStatus::signalled() const {
    return WIFSIGNALED(raw);
}
int ExitStatus::signal() const {
    return WTERMSIG(raw);
}
std::string ExitStatus::describe() const {
    if (exited()) return "exit status " + std::to_string(code());
    if (signalled()) return "killed by signal " + std::to_string(signal());
    return "wait status " + std::to_string(raw);
}

namespace {

// The pointers lead into the caller's strings, which must outlive the result and stay unchanged.
// The closing null marks the end of the list for execve.
std::vector<char*> c_strings(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The child's side, between fork and exec: only calls that are safe in a
// copy of a threaded process. Never returns.
[[noreturn]] void become(const Process::Options& options, char** argv, char** env, pid_t parent) {
    // The parent-death signal belongs to the thread that forked: a process
    // is started from a thread that outlives it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before the call above took effect, no death signal would follow; a
    // changed parent pid reveals that case.
    if (getppid() != parent) _exit(126);
    // The signal mask and ignored signals survive exec, so without this reset the program could
    // start with SIGTERM blocked or SIGPIPE ignored.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGTSTP})
        ::signal(s, SIG_DFL);

    // dup2 clears close-on-exec on the copy but does nothing when both numbers are equal, hence
    // the separate case for 3.
    if (options.pass_fd >= 0) {
        if (options.pass_fd == 3) {
            fcntl(3, F_SETFD, 0);  // kept across exec where it already is 3
        } else if (dup2(options.pass_fd, 3) != 3) {
            _exit(125);
        }
    }
    if (!options.controlling_terminal.empty()) {
        // A new session, whose first terminal opened becomes its
        // controlling one.
        if (setsid() < 0) _exit(125);
        const int terminal = open(options.controlling_terminal.c_str(), O_RDWR);
        if (terminal < 0 || ioctl(terminal, TIOCSCTTY, 0) != 0) _exit(125);
        for (int fd : {0, 1, 2})
            dup2(terminal, fd);
    } else {
        const int in = open("/dev/null", O_RDONLY);
        // With stdout_fd at -1 the path is opened. kClosed gets past the failure check below and
        // leaves the program without descriptor 1; a valid descriptor is duplicated onto it.
        const int out = options.stdout_fd != -1
                            ? options.stdout_fd
                            : open(options.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(options.stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || (out < 0 && out != Process::Options::kClosed) || err < 0) _exit(125);
        dup2(in, 0);
        if (out == Process::Options::kClosed) {
            close(1);
        } else {
            dup2(out, 1);
        }
        dup2(err, 2);
    }
    // Closes the originals of the descriptors duplicated above and whatever else was inherited
    // below 1024, sparing 3 when one was passed.
    for (int fd = options.pass_fd >= 0 ? 4 : 3; fd < 1024; ++fd)
        close(fd);
    // The output files are opened first, as the caller; a change of
    // account clears the parent-death signal, so it is set again.
    if (options.account) {
        // The groups go first, since after setuid the process would no longer have the privilege
        // to change them.
        if (setgroups(0, nullptr) != 0 || setgid(options.account->gid) != 0 ||
            setuid(options.account->uid) != 0)
            _exit(124);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(126);
    }
    // argv[0] is taken as a path, with no search of PATH. A failed exec reaches the parent as exit
    // status 127, not as an exception.
    execve(argv[0], argv, env);
    _exit(127);
}

}  // namespace

Process::Process(const Options& options) {
    if (options.argv.empty()) throw std::runtime_error("no program to start");
    // Everything the child needs is made before fork.
    std::vector<std::string> argv = options.argv;
    std::vector<std::string> env = options.env;
    std::vector<char*> c_argv = c_strings(argv);
    std::vector<char*> c_env = c_strings(env);
    // Taken before the fork, so that the child has a value to compare with getppid.
    const pid_t parent = getpid();

    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("cannot start " + argv.front() + ": fork failed");
    if (pid_ == 0) become(options, c_argv.data(), c_env.data(), parent);
    // Opened at once: the pid cannot be reused before the child is reaped.
    pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    // The destructor does not run when a constructor throws, so the child is killed and reaped
    // here.
    if (pidfd_ < 0) {
        ::kill(pid_, SIGKILL);
        int raw = 0;
        while (waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
        }
        throw std::runtime_error("cannot watch " + argv.front() + " (pidfd_open)");
    }
}

Process::~Process() {
    // A child that has ended but was not reaped still holds its pid, so this signal cannot hit a
    // stranger.
    if (!status_) {
        ::kill(pid_, SIGKILL);
        int raw = 0;
        while (waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
        }
    }
    close(pidfd_);
}

bool Process::running() {
    return !wait_for(std::chrono::milliseconds{0});
}

void Process::send(int signal) {
    if (!status_) ::kill(pid_, signal);
}

// Watches for the end without reaping: the pidfd becomes readable when the process ends, and the
// status stays there for wait_for. The time returned is when the end was noticed; once the status
// has been collected, it is simply the time of the call.
std::optional<Clock::time_point> Process::ended_within(std::chrono::milliseconds timeout) {
    if (status_) return Clock::now();
    pollfd ended{pidfd_, POLLIN, 0};
    const int left = static_cast<int>(std::max<long long>(0, timeout.count()));
    int ready = 0;
    while ((ready = poll(&ended, 1, left)) < 0 && errno == EINTR) {
    }
    if (ready == 1) return Clock::now();
    return std::nullopt;
}

std::optional<ExitStatus> Process::wait_for(std::chrono::milliseconds timeout) {
    if (status_) return status_;
    if (!ended_within(timeout)) return std::nullopt;
    int raw = 0;
    pid_t got = 0;
    // The pidfd has already reported the end, so this collects the status without a further wait.
    // A child can be reaped only once, which is why the result is kept for later calls.
    while ((got = waitpid(pid_, &raw, 0)) < 0 && errno == EINTR) {
    }
    if (got == pid_) status_ = ExitStatus{raw};
    return status_;
}

ExitStatus Process::terminate(std::chrono::milliseconds grace) {
    send(SIGTERM);
    if (const auto status = wait_for(grace)) return *status;
    send(SIGKILL);
    // SIGKILL cannot be caught or ignored, so this normally returns long before the hour is over.
    return *wait_for(std::chrono::hours{1});
}

std::chrono::nanoseconds Process::cpu_time() const {
    return testbed::cpu_time(pid_);
}

long Process::resident_bytes() const {
    return testbed::resident_bytes(pid_);
}

long Process::private_dirty_bytes() const {
    return testbed::private_dirty_bytes(pid_);
}

bool reap_within(pid_t child, std::chrono::milliseconds timeout) {
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    // With no pidfd, a single look that does not block decides. A child that was already reaped
    // gives ECHILD and counts as gone.
    if (pidfd < 0) return waitpid(child, nullptr, WNOHANG) == child || errno == ECHILD;
    pollfd ended{pidfd, POLLIN, 0};
    int ready = 0;
    while ((ready = poll(&ended, 1, static_cast<int>(timeout.count()))) < 0 && errno == EINTR) {
    }
    close(pidfd);
    if (ready != 1) return false;
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return true;
}

std::optional<ExitStatus> run_tool(const std::vector<std::string>& argv,
                                   const std::vector<std::string>& env,
                                   const std::string& stdout_path,
                                   std::chrono::milliseconds timeout) {
    Process tool({argv, env, stdout_path, "/dev/null"});
    // On a timeout the result is empty, and the destructor of the local Process kills the program
    // on return.
    return tool.wait_for(timeout);
}

std::string find_on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        // After the last colon find returns npos, which min turns into the string's length. For
        // "/a::/b" the ranges are 0 to 2, 3 to 3 and 4 to 6; the empty one is skipped.
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/" + program;
        if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

std::vector<std::string> environment_with(const std::vector<std::string>& add,
                                          const std::vector<std::string>& drop) {
    const auto name_of = [](std::string_view assignment) {
        return assignment.substr(0, assignment.find('='));
    };
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view assignment = *entry;
        const std::string_view name = name_of(assignment);
        bool dropped = false;
        for (const std::string& d : drop)
            dropped = dropped || name == d;
        // An inherited variable that is also in `add` is left out, so the new value stands alone:
        // DISPLAY=:0 gives way to DISPLAY=:5.
        for (const std::string& a : add)
            dropped = dropped || name == name_of(a);
        if (!dropped) env.emplace_back(assignment);
    }
    env.insert(env.end(), add.begin(), add.end());
    return env;
}

std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    try {
        // A file that cannot be opened gives an empty string without an exception; the handler
        // gives the same for a read that throws.
        return {std::istreambuf_iterator<char>(file), {}};
    } catch (const std::ios_base::failure&) {
        return "";
    }
}

}  // namespace testpat::testbed
