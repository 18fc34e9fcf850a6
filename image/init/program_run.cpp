/*
 * Forks a child that becomes the program, then waits in one poll loop on two descriptors: a
 * signalfd that tells of ended children and a pipe that carries the program's standard error.
 * ErrorLines cuts the pipe's bytes into lines for say, and waitpid supplies the status that fills
 * ProgramEnd. SIGCHLD has to be blocked before the fork, so that even a child that ends at once
 * leaves a signal for the signalfd.
 */
#include "program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "consoles.h"

namespace testpat::image {

namespace {

using Clock = std::chrono::steady_clock;

// How long the processes testpat leaves may take to end after it.
constexpr std::chrono::seconds kHelpersGrace{5};

[[noreturn]] void become_program(const std::string& terminal, const std::vector<std::string>& argv,
                                 int error_pipe) {
    // The signal mask passes through fork and exec, so without this the program would start with
    // the caller's SIGCHLD still blocked.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // TIOCSCTTY below works only for a session leader that has no controlling terminal yet, which
    // setsid provides.
    setsid();
    const int tty = open(terminal.c_str(), O_RDWR);
    if (tty < 0) _exit(127);
    ioctl(tty, TIOCSCTTY, 0);
    dup2(tty, STDIN_FILENO);
    dup2(tty, STDOUT_FILENO);
    dup2(error_pipe, STDERR_FILENO);
    // If the terminal was opened as descriptor 0, 1 or 2, closing it here would close a standard
    // stream.
    if (tty > STDERR_FILENO) close(tty);
    close(error_pipe);

    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    char path[] = "PATH=/usr/bin:/bin";
    char home[] = "HOME=/";
    char term[] = "TERM=linux";
    char* env[] = {path, home, term, nullptr};
    execve(args[0], args.data(), env);
    // execve returns only when it failed. Standard error is already the pipe, so this line reaches
    // the parent's ErrorLines like any other message.
    const std::string message = argv[0] + ": " + std::strerror(errno) + "\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, message.data(), message.size());
    // _exit skips the exit handlers and stdio buffers copied from the parent.
    _exit(127);
}

// Passes on what testpat writes to its standard error, whole lines.
class ErrorLines {
  public:
    explicit ErrorLines(int fd) : fd_(fd) {}
    // False at the end of the stream.
    bool read_some() {
        char buffer[512];
        const ssize_t got = read(fd_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) return true;
        // A read error counts as the end too. The flush passes on a last line that has no newline.
        if (got <= 0) {
            flush();
            return false;
        }
        // A read may stop in the middle of a line: "ab\ncd" says "ab" and keeps "cd" until more
        // bytes or the end arrive.
        pending_.append(buffer, static_cast<size_t>(got));
        for (size_t end; (end = pending_.find('\n')) != std::string::npos;) {
            say(pending_.substr(0, end));
            pending_.erase(0, end + 1);
        }
        return true;
    }
    void flush() {
        if (!pending_.empty()) say(pending_);
        pending_.clear();
    }

  private:
    int fd_;
    std::string pending_;
};

}  // namespace

std::string ProgramEnd::describe() const {
    if (!started) return "testpat could not be started";
    if (exited) return "testpat exited with status " + std::to_string(status);
    // Null for a number without a name, which is then given alone; 9 gives "signal 9 (SIGKILL)".
    const char* name = sigabbrev_np(status);
    return "testpat was ended by signal " + std::to_string(status) +
           (name != nullptr ? std::string(" (SIG") + name + ")" : std::string{});
}

ProgramEnd run_on_terminal(const std::string& terminal, const std::vector<std::string>& argv) {
    ProgramEnd end;
    sigset_t child_signal;
    sigemptyset(&child_signal);
    sigaddset(&child_signal, SIGCHLD);
    sigprocmask(SIG_BLOCK, &child_signal, nullptr);
    const int children = signalfd(-1, &child_signal, SFD_CLOEXEC);

    int error_pipe[2];
    if (children < 0 || pipe2(error_pipe, O_CLOEXEC) != 0) {
        say(std::string("no pipe for testpat's messages: ") + std::strerror(errno));
        return end;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // The child's copy of the write end must survive the exec.
        const int kept = dup(error_pipe[1]);
        become_program(terminal, argv, kept);
    }
    // While the parent held a write end of its own, the pipe would never report its end.
    close(error_pipe[1]);
    if (pid < 0) {
        say(std::string("cannot start testpat: ") + std::strerror(errno));
        close(error_pipe[0]);
        close(children);
        return end;
    }
    // Means only that the fork worked: a failed exec shows up later as exit status 127.
    end.started = true;

    ErrorLines errors(error_pipe[0]);
    bool errors_open = true;
    bool program_running = true;
    bool others_running = true;
    Clock::time_point give_up{};
    while (program_running || ((others_running || errors_open) && Clock::now() < give_up)) {
        pollfd watched[2] = {{children, POLLIN, 0}, {error_pipe[0], POLLIN, 0}};
        int timeout = -1;
        // -1 waits without limit while the program runs. Afterwards the wait is the rest of the
        // grace time, held at 0 or more because a negative value would again mean no limit.
        if (!program_running) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Clock::now());
            timeout = static_cast<int>(std::max<long>(0, left.count()));
        }
        // A pipe at its end stays ready for ever, so it is left out once closed; otherwise poll
        // would return at once each time round.
        if (poll(watched, errors_open ? 2 : 1, timeout) < 0 && errno != EINTR) break;
        if (errors_open && (watched[1].revents & (POLLIN | POLLHUP)) != 0)
            errors_open = errors.read_some();
        if ((watched[0].revents & POLLIN) != 0) {
            signalfd_siginfo info;
            // Several endings can merge into one pending SIGCHLD, so this read only clears the
            // signal and the loop below collects children until none is ready.
            [[maybe_unused]] const ssize_t got = read(children, &info, sizeof info);
            // Every child that has ended, testpat and the orphans it left.
            for (;;) {
                int status = 0;
                const pid_t ended = waitpid(-1, &status, WNOHANG);
                if (ended < 0 && errno == ECHILD) others_running = false;
                if (ended <= 0) break;
                if (ended == pid) {
                    program_running = false;
                    give_up = Clock::now() + kHelpersGrace;
                    end.exited = WIFEXITED(status);
                    end.status = end.exited ? WEXITSTATUS(status) : WTERMSIG(status);
                }
            }
        }
    }
    // Gives out an unfinished line when the grace time ran out before the pipe ended.
    errors.flush();
    close(error_pipe[0]);
    close(children);
    sigprocmask(SIG_UNBLOCK, &child_signal, nullptr);
    return end;
}

}  // namespace testpat::image
