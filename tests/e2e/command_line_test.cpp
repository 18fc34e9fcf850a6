// The real binaries' command line, run where no display could be opened:
// help, version and every refusal are answered without opening one (an
// attempt would end in "cannot open a display" and status 1).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "testbed_names.h"

namespace testpat::e2e {
namespace {

using namespace std::chrono_literals;

struct Outcome {
    int status = 0;
    std::string out;
    std::string err;
};

class CommandLine : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/testpat-cli-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    Outcome run(const std::string& binary, const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {binary};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const std::string out = dir_ + "/out.txt";
        const std::string err = dir_ + "/err.txt";
        // No DISPLAY, no WAYLAND_DISPLAY, no runtime folder: nothing to open.
        Process process({argv, {"PATH=/usr/bin:/bin"}, out, err});
        const auto status = process.wait_for(kEndDeadline);
        if (!status) {
            ADD_FAILURE() << "still running";
            return {};
        }
        EXPECT_TRUE(status->exited()) << status->describe();
        return {status->exited() ? status->code() : -1, read_file(out), read_file(err)};
    }

    std::string dir_;
};

const char* const kUsage = " [--window] [--display N] [--scale MODE] [--vga-modes] [--help]\n";

TEST_F(CommandLine, RefusalsAreOneLineAndTheUsageWithStatusTwo) {
    const struct {
        std::vector<std::string> arguments;
        std::string line;
    } cases[] = {
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
        {{"-w"}, "unknown option '-w'"},
        {{"pattern"}, "unexpected argument 'pattern'"},
        {{"--display"}, "'--display' needs a display number (1 is the first)"},
        {{"--display", "0"}, "'--display 0': not a display number (1 is the first)"},
        {{"--display=one"}, "'--display=one': not a display number (1 is the first)"},
        {{"--scale", "zoom"}, "'--scale zoom': not fill, integer or stretch"},
        {{"--scale"}, "'--scale' needs fill, integer or stretch"},
        {{"--window=no"}, "'--window' takes no value"},
        {{"--vga-modes", "--help", "--bad"}, "unknown option '--bad'"},
    };
    for (const char* binary : {TESTPAT_BINARY, TESTPAT16_BINARY}) {
        const std::string name = std::filesystem::path(binary).filename();
        for (const auto& c : cases) {
            SCOPED_TRACE(name + " " + c.line);
            const Outcome outcome = run(binary, c.arguments);
            EXPECT_EQ(outcome.status, 2);
            EXPECT_EQ(outcome.out, "");
            EXPECT_EQ(outcome.err, name + ": " + c.line + "\nusage: " + name + kUsage);
        }
    }
}

TEST_F(CommandLine, HelpAndVersionGoToStandardOutputWithStatusZero) {
    for (const char* binary : {TESTPAT_BINARY, TESTPAT16_BINARY}) {
        const std::string name = std::filesystem::path(binary).filename();
        SCOPED_TRACE(name);
        for (const std::vector<std::string>& help :
             {std::vector<std::string>{"--help"}, {"-h"}, {"--window", "--help"}}) {
            const Outcome outcome = run(binary, help);
            EXPECT_EQ(outcome.status, 0);
            EXPECT_EQ(outcome.err, "");
            EXPECT_TRUE(outcome.out.starts_with("usage: " + name + kUsage)) << outcome.out;
            for (const char* named : {"--vga-modes", "--scale MODE", "Alt+Enter", "Esc"})
                EXPECT_NE(outcome.out.find(named), std::string::npos) << named;
        }
        const Outcome version = run(binary, {"--version"});
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.err, "");
        EXPECT_EQ(version.out, name + " " TESTPAT_VERSION "\n");
    }
}

}  // namespace
}  // namespace testpat::e2e
