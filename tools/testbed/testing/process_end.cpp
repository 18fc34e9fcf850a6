/*
 * Compares how a process ended with what a test expected, and words the difference for the
 * assertion's message. ends_as does the waiting and hands the result to ended_as, which tells
 * apart a process still running, one that ended otherwise and one that ended as expected.
 */
#include "testbed/testing/process_end.h"

#include <string.h>

namespace testpat::testbed {

// A failure is any non-zero exit status, whatever `value` holds; death by a signal does not count
// as one.
bool Ending::matches(const ExitStatus& status) const {
    switch (kind) {
        case Kind::Exit:
            return status.exited() && status.code() == value;
        case Kind::Failure:
            return status.exited() && status.code() != 0;
        case Kind::Signal:
            return status.signalled() && status.signal() == value;
    }
    return false;
}

std::string Ending::describe() const {
    switch (kind) {
        case Kind::Exit:
            return "exit status " + std::to_string(value);
        case Kind::Failure:
            return "a failed exit status";
        case Kind::Signal:
            // The abbreviation comes without its prefix: SIGTERM is "TERM", hence the "SIG" added
            // here. It is null for a signal without a name, such as a real-time one, which is then
            // given by number.
            if (const char* name = sigabbrev_np(value)) return std::string("killed by SIG") + name;
            return "killed by signal " + std::to_string(value);
    }
    return "";
}

::testing::AssertionResult ended_as(const std::optional<ExitStatus>& status, const Ending& expected,
                                    const std::string& after) {
    if (!status)
        return ::testing::AssertionFailure()
               << "still running " << kEndDeadline.count() << " s after " << after;
    if (!expected.matches(*status))
        return ::testing::AssertionFailure()
               << status->describe() << " after " << after << ", not " << expected.describe();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ends_as(Process& process, const Ending& expected,
                                   const std::string& after) {
    // A process that ends in time is reaped here; otherwise it is still running when this returns.
    return ended_as(process.wait_for(kEndDeadline), expected, after);
}

}  // namespace testpat::testbed
