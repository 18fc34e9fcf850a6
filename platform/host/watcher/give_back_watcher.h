// A small process that gives back what testpat changed outside itself (the
// desktop's display mode, the console's terminal) however testpat ends, a
// crash and SIGKILL included.
//
// Forked at start, before any thread (so the child may use the C library
// freely), it keeps one end of a socket pair; testpat keeps the other,
// close-on-exec so no program it might start holds it. testpat tells it,
// one line a message, what to give back before it changes anything,
// and that nothing is held once it has given it back itself. When
// testpat's end closes, by exit or by death, the watcher reads the end of
// the stream, gives back what it holds and exits. So ending testpat is
// never slowed down by a mode change: what it changed is put back after
// the process has gone, within milliseconds.
//
// The watcher holds no output: it runs in a session of its own (the
// terminal's Ctrl-C and hangup never reach it), with standard input, output
// and error on /dev/null and no other descriptor of testpat's, from the
// root folder. It waits in a blocking read and uses no CPU until then. A
// watcher that gives a terminal back keeps testpat's session, in a process
// group of its own: the kernel lets only a process of the terminal's
// session (or root) change it, and the terminal's Ctrl-C and hangup go to
// the group in front, never to the watcher's.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace platform::host::watcher {

class GiveBackWatcher {
  public:
    // What the watcher does with the last line held when testpat's end
    // closes. Runs in the watcher's process.
    using GiveBack = void (*)(const std::string& held);

    // Forks the watcher. Call before any thread exists. Null when it
    // cannot be started; testpat then gives the desktop back itself,
    // where it still can.
    enum class Session { Own, Testpats };
    static std::unique_ptr<GiveBackWatcher> start(GiveBack give_back,
                                                  Session session = Session::Own);

    // Closes testpat's end: the watcher gives back what it holds and ends.
    ~GiveBackWatcher();
    GiveBackWatcher(const GiveBackWatcher&) = delete;
    GiveBackWatcher& operator=(const GiveBackWatcher&) = delete;

    // What to give back if testpat ends now (one line, replacing the last);
    // and that there is nothing to give back. Each false when the watcher
    // is gone.
    bool hold(const std::string& line);
    bool release();

    pid_t pid() const { return pid_; }

  private:
    GiveBackWatcher(pid_t pid, int socket) : pid_(pid), socket_(socket) {}
    bool send_line(const std::string& line);

    pid_t pid_;
    int socket_;
};

}  // namespace platform::host::watcher
