// The tests' way of running testpat with no display: the program sees a
// /dev with no device that shows a picture or reads a keyboard, and runs
// with its environment and its exit status as they are.
#include <gtest/gtest.h>

#include "testbed_names.h"

namespace testpat::e2e {
namespace {

using namespace std::chrono_literals;

struct Ran {
    ExitStatus status;
    std::string out;
    std::string err;
};

class WithoutDisplayDevices : public ::testing::Test {
  protected:
    // `program` with `env` as its whole environment.
    std::optional<Ran> run(std::vector<std::string> program, const std::vector<std::string>& env) {
        program.insert(program.begin(), TESTPAT_WITHOUT_DISPLAY_DEVICES);
        Process process({program, env, dir_ / "out", dir_ / "err"});
        const auto status = process.wait_for(kEndDeadline);
        if (!status) return std::nullopt;
        return Ran{*status, read_file(dir_ / "out"), read_file(dir_ / "err")};
    }

    ScratchDir dir_{"testpat-devices"};
};

TEST_F(WithoutDisplayDevices, TheProgramSeesOnlyHarmlessDevices) {
    const auto ran = run({"/bin/sh", "-c", "cd /dev && echo *"}, {});
    ASSERT_TRUE(ran) << "still running";
    if (ran->status.exited() && ran->status.code() == 77) GTEST_SKIP() << ran->err;
    ASSERT_TRUE(ran->status.exited() && ran->status.code() == 0)
        << ran->status.describe() << ": " << ran->err;
    EXPECT_EQ(ran->out, "fd full null random shm stderr stdin stdout urandom zero\n");
}

TEST_F(WithoutDisplayDevices, TheEnvironmentAndTheStatusAreTheProgramsOwn) {
    const auto env = run({"/usr/bin/env"}, {"TESTPAT_PROBE=a b"});
    ASSERT_TRUE(env) << "still running";
    if (env->status.exited() && env->status.code() == 77) GTEST_SKIP() << env->err;
    EXPECT_EQ(env->out, "TESTPAT_PROBE=a b\n");
    const auto status = run({"/bin/sh", "-c", "exit 3"}, {});
    ASSERT_TRUE(status) << "still running";
    EXPECT_TRUE(status->status.exited() && status->status.code() == 3) << status->status.describe();
    EXPECT_EQ(status->err, "");
}

}  // namespace
}  // namespace testpat::e2e
