/*
 * Runs a child on the slave side of a pseudo-terminal and plays its keyboard and screen from the
 * master side. The constructor opens both ends, start() hands the slave's path to the child, and
 * type() and shown() then write to and read from the master.
 */
#include "terminal_session.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>

#include "testbed_names.h"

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
    // Without O_NONBLOCK, shown() would hang in read() as soon as the waiting output ran out.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

TerminalSession::~TerminalSession() {
    process_.reset();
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
    Process::Options options{argv, env};
    options.controlling_terminal = slave_path_;
    // The new Process is built before the assignment destroys the old one, so an earlier program
    // must already have let go of the terminal.
    process_ = std::make_unique<Process>(options);
    // Typing is only meaningful once the child owns the terminal.
    const pid_t pid = process_->pid();
    // True once the child's own process group, whose id is its pid, is in the foreground.
    if (!eventually([&] { return tcgetpgrp(master_) == pid; }, kStartDeadline,
                    std::chrono::milliseconds{10}))
        throw std::runtime_error("the terminal was not taken");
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
        // Nothing waiting (EAGAIN), end of file and a real error all end the loop alike, with the
        // text gathered so far.
        if (n <= 0) return text;
        text.append(buffer, static_cast<size_t>(n));
    }
}

}  // namespace testpat::e2e
