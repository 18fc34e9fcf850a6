// The Linux virtual terminal testpat shows its picture on.
//
// While testpat runs, the terminal's own keyboard is off (no key echoes on
// the text underneath, none reaches the shell), the kernel's console draws
// nothing over the picture (graphics mode), and switching to another
// terminal asks testpat first: a signal says the terminal is to be left
// (the display is given up, then the switch allowed) and another that it is
// back. Ctrl+Alt+F1 to F12 switch terminals, as the muted keyboard would
// have. The lock keys' lights are the terminal's, which the kernel shows on
// every keyboard, one plugged in later too.
//
// The terminal is the controlling one where that is a virtual terminal,
// else one of the standard descriptors, else (as root) the one in front.
#pragma once

#include <csignal>
#include <functional>
#include <memory>
#include <string>

#include "host/console/key_state.h"
#include "host/console/terminal_settings.h"

namespace platform::host::console_host {

class Terminal {
  public:
    // The signals the kernel sends to leave and to come back.
    static constexpr int kReleaseSignal = SIGUSR1;
    static constexpr int kAcquireSignal = SIGUSR2;

    // Null where the kernel has no virtual terminals. Throws
    // ScreenUnavailable where it has but none can be had.
    static std::unique_ptr<Terminal> open();
    // Gives back what take() changed.
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Brings the terminal to the front, mutes its keyboard and puts it in
    // graphics mode, calling `before_changing` with what it will give back
    // before it changes anything. Throws ScreenUnavailable.
    void take(const std::function<void(const TerminalSettings&)>& before_changing);
    void give_back();

    // What to give back, for the watcher.
    const TerminalSettings& settings() const { return saved_; }
    // The lock keys as the terminal had them.
    Locks locks() const;
    void show_locks(Locks locks);

    // The switch away may go ahead (false: none was asked for); the
    // terminal is ours again.
    bool allow_release();
    void acknowledge_acquire();
    // Ctrl+Alt+Fn.
    void switch_to(int number);

  private:
    Terminal(int fd, std::string path) : fd_(fd) { saved_.path = std::move(path); }

    int fd_;
    TerminalSettings saved_;
    bool taken_ = false;
};

}  // namespace platform::host::console_host
