// Runs testpat on the first virtual terminal, as a login shell would run
// it there: a session of its own with the terminal as its controlling
// terminal, standard input and output, so that testpat shows its text
// screen on the display and takes the keyboard. Its standard error comes
// back here a line at a time, for every console (consoles.h).
//
// The run ends when testpat has ended and every process it left (its
// watcher, which gives the display back) has ended too, or, for those, a
// few seconds after testpat: an init must not wait for ever on a helper.
#pragma once

#include <string>
#include <vector>

namespace testpat::image {

struct ProgramEnd {
    bool started = false;
    bool exited = false;
    int status = 0;  // the exit status, or the signal that ended it
    std::string describe() const;
};

ProgramEnd run_on_terminal(const std::string& terminal, const std::vector<std::string>& argv);

}  // namespace testpat::image
