// Ending the program from inside a platform call. The DOS program knows only
// exit(), which the graphics library's failure path takes; the platform also
// ends it when the window closes, on SIGTERM, when the display is lost, and
// through the Ctrl-Break vector it starts with. Every such end is end_run:
// an exception, so every frame of the program unwinds and the run time can
// give the host, the terminal and standard output back in order.
#pragma once

#include <string>
#include <utility>

namespace platform::runtime {

enum class EndReason {
    Returned,     // main returned
    Exited,       // exit(status), e.g. the graphics library's failure path
    PowerOff,     // the window was closed, or a headless script ran out
    Interrupted,  // Ctrl-Break/Ctrl-C with the start-up vector in place
    Terminated,   // SIGTERM or SIGHUP
    DisplayLost,  // the display went away under the program
};

struct ProgramEnd {
    EndReason reason = EndReason::Exited;
    int status = 0;
    std::string message;  // one line for standard error, or empty
};

[[noreturn]] inline void end_run(EndReason reason, int status, std::string message = {}) {
    throw ProgramEnd{reason, status, std::move(message)};
}

}  // namespace platform::runtime
