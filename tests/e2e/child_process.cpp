/*
 * Starts a program with fork and execve, then signals, waits for and finally reaps it. The
 * constructor prepares the arguments and environment, and the child side sets up signals,
 * descriptors and account before execve. status_ is the state the methods share: it stays empty
 * until waitpid in wait_for collects the end, and from then on no method signals or waits for
 * pid_, whose number the kernel may give to another process. running and run_tool both rest on
 * wait_for.
 */
#include "child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace testpat::e2e {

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
// On Linux a raw value of 256 gives "exit status 1" and a raw value of 9 gives "killed by signal
// 9".
std::string ExitStatus::describe() const {
    if (exited()) return "exit status " + std::to_string(code());
    if (signalled()) return "killed by signal " + std::to_string(signal());
    return "wait status " + std::to_string(raw);
}

namespace {

// The pointers lead into `strings`, which must therefore outlive them and stay unchanged. The null
// at the end is how execve finds the end of the list.
std::vector<char*> c_strings(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ChildProcess::ChildProcess(const Options& options) {
    if (options.argv.empty()) throw std::runtime_error("no program to start");
    // Everything the child needs is made before fork: after it, only calls
    // that are safe in a copy of a threaded process.
    std::vector<std::string> argv = options.argv;
    std::vector<std::string> env = options.env;
    std::vector<char*> c_argv = c_strings(argv);
    std::vector<char*> c_env = c_strings(env);
    const pid_t parent = getpid();

    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no death signal will come; a changed parent
        // id shows that.
        if (getppid() != parent) _exit(126);
        // A signal mask survives execve, so signals blocked in the test would stay blocked in the
        // program.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // Ignored signals also stay ignored across execve, unlike handlers, which it resets.
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
            ::signal(s, SIG_DFL);
        const int in = open("/dev/null", O_RDONLY);
        // kClosed is -2, so it passes through here as if it were a descriptor, while a failed open
        // gives -1; the check below tells the two apart.
        const int out = options.stdout_fd != -1
                            ? options.stdout_fd
                            : open(options.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(options.stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || (out < 0 && out != Options::kClosed) || err < 0) _exit(125);
        if (options.pass_fd >= 0) dup2(options.pass_fd, 3);
        dup2(in, 0);
        if (out == Options::kClosed) {
            close(1);
        } else {
            dup2(out, 1);
        }
        dup2(err, 2);
        // The program inherits none of the test's other descriptors below 1024; descriptor 3 is
        // spared only when pass_fd was given.
        for (int fd = options.pass_fd >= 0 ? 4 : 3; fd < 1024; ++fd)
            close(fd);
        // The output files are opened first, as the test; a change of
        // account clears the parent-death signal, so it is set again.
        if (options.account) {
            // Groups go first and the user last: once setuid has given up root, the other two
            // calls would be refused.
            if (setgroups(0, nullptr) != 0 || setgid(options.account->gid) != 0 ||
                setuid(options.account->uid) != 0)
                _exit(124);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(126);
        }
        // execve returns only on failure. The parent sees 124 to 127 as ordinary exit statuses
        // through wait_for, not as an exception from the constructor.
        execve(c_argv[0], c_argv.data(), c_env.data());
        _exit(127);
    }
}

// After SIGKILL the child is still waited for, or it would stay a zombie; a wait interrupted by a
// signal is repeated.
ChildProcess::~ChildProcess() {
    if (status_ || pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int raw = 0;
    while (waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
}

bool ChildProcess::running() {
    return !wait_for(std::chrono::milliseconds{0});
}

void ChildProcess::send(int signal) {
    if (!status_) ::kill(pid_, signal);
}

// Empty means still running at the deadline. Once collected, the status is answered from status_,
// as a second waitpid would find no child.
std::optional<ExitStatus> ChildProcess::wait_for(std::chrono::milliseconds timeout) {
    if (status_) return status_;
    // A pidfd becomes readable when the process ends: no polling loop.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    if (pidfd >= 0) {
        pollfd wait{pidfd, POLLIN, 0};
        poll(&wait, 1, static_cast<int>(timeout.count()));
        close(pidfd);
    } else {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            siginfo_t info{};
            // WNOWAIT leaves the ended child to be collected by the waitpid below; si_pid stays 0
            // while it is still running.
            if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
                info.si_pid != 0 || std::chrono::steady_clock::now() >= deadline)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds{5});
        }
    }
    int raw = 0;
    if (waitpid(pid_, &raw, WNOHANG) == pid_) status_ = ExitStatus{raw};
    return status_;
}

std::chrono::milliseconds ChildProcess::cpu_time() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string field;
    // utime and stime are fields 14 and 15; the name (field 2) has no space.
    long ticks = 0;
    for (int i = 1; i <= 15 && stat >> field; ++i) {
        if (i == 14 || i == 15) ticks += std::stol(field);
    }
    // With 100 ticks a second, 25 ticks make 250 ms. If the stat file cannot be read, the sum
    // stays 0.
    return std::chrono::milliseconds{ticks * 1000 / sysconf(_SC_CLK_TCK)};
}

std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

std::string find_on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // For "/a:/b" the parts end at 2 and 5, and the next start, 6, is past the size and ends the
    // loop. Empty entries are skipped.
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/" + program;
        if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

std::optional<ExitStatus> run_tool(const std::vector<std::string>& argv,
                                   const std::vector<std::string>& env,
                                   const std::string& stdout_path,
                                   std::chrono::milliseconds timeout) {
    // On a timeout the result is empty, and the destructor kills the tool on return.
    ChildProcess tool({argv, env, stdout_path, "/dev/null"});
    return tool.wait_for(timeout);
}

}  // namespace testpat::e2e
