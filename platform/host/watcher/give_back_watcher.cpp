#include "host/watcher/give_back_watcher.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <optional>

namespace platform::host::watcher {

namespace {

constexpr int kWatcherEnd = 3;

// Standard input, output and error on /dev/null, `end` as descriptor 3 and
// nothing else open.
void keep_only(int end) {
    if (end != kWatcherEnd) {
        dup2(end, kWatcherEnd);
        close(end);
    }
    const int null = open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; ++fd)
        if (null >= 0 && null != fd) dup2(null, fd);
    if (null > 2) close(null);
    close_range(kWatcherEnd + 1, ~0U, 0);
}

// Messages, one a line: "hold <what to give back>", "release".
[[noreturn]] void watch(GiveBackWatcher::GiveBack give_back) {
    std::optional<std::string> held;
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(kWatcherEnd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        pending.append(buffer, static_cast<size_t>(got));
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (line.starts_with("hold ")) {
                held = line.substr(5);
            } else if (line == "release") {
                held.reset();
            }
        }
    }
    if (held) give_back(*held);
    // No exit handlers: they belong to testpat.
    _exit(0);
}

}  // namespace

std::unique_ptr<GiveBackWatcher> GiveBackWatcher::start(GiveBack give_back, Session session) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return nullptr;
    // A signal meant for testpat's group or terminal is not the watcher's
    // (SIGTERM sent to it still ends it). Blocked across the fork, so none
    // can reach the child before it ignores them.
    sigset_t not_the_watchers;
    sigemptyset(&not_the_watchers);
    for (const int number : {SIGINT, SIGQUIT, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE})
        sigaddset(&not_the_watchers, number);
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, &not_the_watchers, &mask);
    const pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        if (session == Session::Own) {
            setsid();
        } else {
            setpgid(0, 0);
        }
        for (int number = 1; number < NSIG; ++number)
            if (sigismember(&not_the_watchers, number) == 1) std::signal(number, SIG_IGN);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // Holds no mount point busy; a folder it cannot enter changes nothing.
        [[maybe_unused]] const int ignored = chdir("/");
        // Last, so whoever sees testpat's descriptors closed finds the
        // watcher set up.
        keep_only(ends[1]);
        watch(give_back);
    }
    // In the group of its own before anyone can look (both sides make it,
    // whichever runs first).
    if (pid > 0 && session == Session::Testpats) setpgid(pid, pid);
    pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        return nullptr;
    }
    return std::unique_ptr<GiveBackWatcher>(new GiveBackWatcher(pid, ends[0]));
}

GiveBackWatcher::~GiveBackWatcher() {
    close(socket_);
    // Reaped here if it has already finished; otherwise by whoever
    // inherits it when testpat ends.
    waitpid(pid_, nullptr, WNOHANG);
}

bool GiveBackWatcher::send_line(const std::string& line) {
    const std::string message = line + "\n";
    size_t sent = 0;
    while (sent < message.size()) {
        const ssize_t n = send(socket_, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool GiveBackWatcher::hold(const std::string& line) {
    return line.find('\n') == std::string::npos && send_line("hold " + line);
}

bool GiveBackWatcher::release() {
    return send_line("release");
}

}  // namespace platform::host::watcher
