#include "terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "eventually.h"

namespace testpat::e2e {

TerminalSession::TerminalSession() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        throw std::runtime_error("no pseudo-terminal");
    const char* name = ptsname(master_);
    if (name == nullptr) throw std::runtime_error("no pseudo-terminal name");
    slave_path_ = name;
    slave_ = open(slave_path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) throw std::runtime_error("cannot open " + slave_path_);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

TerminalSession::~TerminalSession() {
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        int raw = 0;
        while (waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
        }
    }
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
}

termios TerminalSession::settings() const {
    termios now{};
    if (tcgetattr(slave_, &now) != 0) throw std::runtime_error("tcgetattr failed");
    return now;
}

void TerminalSession::start(const std::vector<std::string>& argv,
                            const std::vector<std::string>& env) {
    std::vector<std::string> args = argv;
    std::vector<std::string> environment = env;
    std::vector<char*> c_args;
    std::vector<char*> c_env;
    for (auto& a : args)
        c_args.push_back(a.data());
    c_args.push_back(nullptr);
    for (auto& e : environment)
        c_env.push_back(e.data());
    c_env.push_back(nullptr);
    const char* path = slave_path_.c_str();
    const pid_t parent = getpid();
    status_.reset();

    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ != 0) {
        // Typing is only meaningful once the child owns the terminal.
        if (!eventually([this] { return tcgetpgrp(master_) == pid_; }, std::chrono::seconds{5},
                        std::chrono::milliseconds{10}))
            throw std::runtime_error("the terminal was not taken");
        return;
    }
    // The child: only calls that are safe after fork in a threaded process.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(126);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGTSTP})
        ::signal(s, SIG_DFL);
    // A new session, whose first terminal opened becomes its controlling one.
    if (setsid() < 0) _exit(125);
    const int terminal = open(path, O_RDWR);
    if (terminal < 0 || ioctl(terminal, TIOCSCTTY, 0) != 0) _exit(125);
    dup2(terminal, 0);
    dup2(terminal, 1);
    dup2(terminal, 2);
    for (int fd = 3; fd < 1024; ++fd)
        close(fd);
    execve(c_args[0], c_args.data(), c_env.data());
    _exit(127);
}

std::optional<ExitStatus> TerminalSession::wait_for(std::chrono::milliseconds timeout) {
    if (status_ || pid_ <= 0) return status_;
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    if (pidfd >= 0) {
        pollfd ended{pidfd, POLLIN, 0};
        poll(&ended, 1, static_cast<int>(timeout.count()));
        close(pidfd);
    }
    int raw = 0;
    if (waitpid(pid_, &raw, WNOHANG) == pid_) status_ = ExitStatus{raw};
    return status_;
}

void TerminalSession::type(const std::string& characters) {
    if (write(master_, characters.data(), characters.size()) !=
        static_cast<ssize_t>(characters.size()))
        throw std::runtime_error("cannot type on the terminal");
}

std::string TerminalSession::shown() {
    std::string text;
    char buffer[512];
    for (;;) {
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) return text;
        text.append(buffer, static_cast<size_t>(n));
    }
}

}  // namespace testpat::e2e
