// What a test expects of a process's end, as one GoogleTest assertion: that
// it ended, within a deadline long enough for the busiest machine (a
// working program ends at once; how fast is a report's figure, not a
// test's), and how.
//
//   EXPECT_TRUE(ends_as(*testpat, Ending::exit(0), "Esc at the menu"));
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "testbed/process.h"

namespace testpat::testbed {

// How long a test waits for a process to end once something should end it.
inline constexpr std::chrono::seconds kEndDeadline{20};

struct Ending {
    enum class Kind { Exit, Failure, Signal } kind;
    int value = 0;

    static Ending exit(int code) { return {Kind::Exit, code}; }
    // Any exit status but 0.
    static Ending failure() { return {Kind::Failure, 0}; }
    static Ending signal(int signal) { return {Kind::Signal, signal}; }

    bool matches(const ExitStatus& status) const;
    std::string describe() const;
};

// Whether `process` ends as `expected` within kEndDeadline; `after` names
// what should have ended it, for the message.
::testing::AssertionResult ends_as(Process& process, const Ending& expected,
                                   const std::string& after);
// The same for a status already known (nullopt: still running).
::testing::AssertionResult ended_as(const std::optional<ExitStatus>& status, const Ending& expected,
                                    const std::string& after);

}  // namespace testpat::testbed
