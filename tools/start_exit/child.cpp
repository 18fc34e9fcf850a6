/*
 * Starts a process with posix_spawn and follows it through two handles: a pidfd to wait for its
 * end and its pid to signal it and read /proc. Waiting and reaping are separate steps, because the
 * /proc entry lasts only until the process is reaped. Once reaped, the pid may belong to another
 * process, so the reaped flag guards the signals sent by the destructor and by terminate().
 */
#include "child.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <string_view>

extern char** environ;

namespace start_exit {

namespace {

// The pointers borrow from the strings, which must outlive the spawn call and stay unmodified;
// posix_spawn finds the end of each list by the closing null.
std::vector<char*> pointers_to(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (const std::string& s : strings)
        pointers.push_back(const_cast<char*>(s.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// The value after `key` in a /proc file of "Key:   value kB" lines, in KiB.
double kib_after(const std::string& path, const std::string& key) {
    std::ifstream in(path);
    std::string word;
    double kib = 0;
    while (in >> word) {
        // Repeated keys add up, and a file that cannot be opened gives 0.
        if (word == key) {
            double value = 0;
            in >> value;
            kib += value;
        }
    }
    return kib;
}

}  // namespace

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& stderr_path, int pass_fd) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The duplicate on descriptor 3 does not inherit close-on-exec, so a pipe end opened with
    // O_CLOEXEC still reaches the child, there alone.
    if (pass_fd >= 0) posix_spawn_file_actions_adddup2(&files, pass_fd, 3);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, stderr_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> args = pointers_to(argv);
    std::vector<char*> envp = pointers_to(env);
    const int error = posix_spawn(&pid_, args[0], &files, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (error != 0) throw std::runtime_error("cannot start " + argv[0]);
    // A pidfd polls readable when the process ends and leaves it unreaped, which waitpid without
    // WNOWAIT would not.
    pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    if (pidfd_ < 0) {
        // The destructor does not run for a constructor that throws, so the child is ended and
        // reaped here.
        kill(pid_, SIGKILL);
        reap();
        throw std::runtime_error("cannot watch " + argv[0] + " (pidfd_open)");
    }
}

Child::~Child() {
    if (!reaped_) {
        kill(pid_, SIGKILL);
        reap();
    }
    if (pidfd_ >= 0) close(pidfd_);
}

std::optional<Clock::time_point> Child::ended_within(std::chrono::milliseconds timeout) {
    pollfd ended{pidfd_, POLLIN, 0};
    // The time is when the end was noticed, so a call made late returns a late time. A reaped
    // child answers at once.
    if (reaped_ || poll(&ended, 1, static_cast<int>(timeout.count())) == 1) return Clock::now();
    return std::nullopt;
}

int Child::reap() {
    int status = 0;
    // A signal caught by this process can interrupt the wait, which then starts again.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    return status;
}

void Child::terminate() {
    if (reaped_) return;
    kill(pid_, SIGTERM);
    // SIGKILL cannot be caught, so the blocking reap that follows is not left waiting on a child
    // that ignores SIGTERM.
    if (!ended_within(std::chrono::seconds{1})) kill(pid_, SIGKILL);
    reap();
}

// /proc/<pid>/task/<tid>/schedstat begins with the time the thread has run,
// in nanoseconds: finer than the clock ticks of /proc/<pid>/stat.
std::chrono::nanoseconds Child::cpu_time() const {
    const std::string tasks = "/proc/" + std::to_string(pid_) + "/task";
    long long total = 0;
    if (DIR* dir = opendir(tasks.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
            long long ran = 0;
            // A thread that ended after the directory was read has no file to open and adds
            // nothing.
            if (in >> ran) total += ran;
        }
        closedir(dir);
    }
    return std::chrono::nanoseconds{total};
}

double Child::resident_mib() const {
    // The kernel's figure is in KiB: 51200 becomes 50 MiB.
    return kib_after("/proc/" + std::to_string(pid_) + "/status", "VmRSS:") / 1024;
}

double Child::private_dirty_mib() const {
    return kib_after("/proc/" + std::to_string(pid_) + "/smaps_rollup", "Private_Dirty:") / 1024;
}

std::vector<std::string> environment_with(const std::vector<std::string>& add,
                                          const std::vector<std::string>& drop) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view assignment = *entry;
        const std::string_view name = assignment.substr(0, assignment.find('='));
        bool dropped = false;
        for (const std::string& d : drop)
            dropped = dropped || name == d;
        // An added variable also removes the inherited one of that name: adding "DISPLAY=:5" drops
        // "DISPLAY=:0", so the child does not see two.
        for (const std::string& a : add)
            dropped = dropped || name == std::string_view(a).substr(0, a.find('='));
        if (!dropped) env.emplace_back(assignment);
    }
    env.insert(env.end(), add.begin(), add.end());
    return env;
}

}  // namespace start_exit
