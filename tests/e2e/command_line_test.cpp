// The real binaries' command line, run where no display could be opened:
// help, version and every refusal are answered without opening one (an
// attempt would end in "cannot open a display" and status 1).
#include <gtest/gtest.h>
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
    // With standard output to a file of the test's, or else to `stdout_path`
    // or (with Process::Options::kClosed) none at all.
    Outcome run(const std::string& binary, const std::vector<std::string>& arguments,
                const std::string& stdout_path = "", int stdout_fd = -1) {
        std::vector<std::string> argv = {binary};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const std::string out = stdout_path.empty() ? dir_ / "out.txt" : stdout_path;
        const std::string err = dir_ / "err.txt";
        // No DISPLAY, no WAYLAND_DISPLAY, no runtime folder: nothing to open.
        // SDL's X11 driver named outright: no graphics card is looked for,
        // whose console testpat would take on a machine that has one.
        Process::Options options{argv, {"PATH=/usr/bin:/bin", "SDL_VIDEODRIVER=x11"}, out, err};
        options.stdout_fd = stdout_fd;
        Process process(options);
        const auto status = process.wait_for(kEndDeadline);
        if (!status) {
            ADD_FAILURE() << "still running";
            return {};
        }
        EXPECT_TRUE(status->exited()) << status->describe();
        return {status->exited() ? status->code() : -1, stdout_path.empty() ? read_file(out) : "",
                read_file(err)};
    }

    ScratchDir dir_{"testpat-cli"};
};

// What follows "usage: " for the binary called `name`.
std::string usage(const std::string& name) {
    return name + " [--window] [--display N] [--scale MODE] [--vga-modes]\n" +
           std::string(name.size() + 8, ' ') + "[--start NAME] [--video-driver NAME]\n       " +
           name + " -h | --help | --version\n";
}

TEST_F(CommandLine, RefusalsAreOneLineAndTheUsageWithStatusTwo) {
    const struct {
        std::vector<std::string> arguments;
        std::string line;
    } cases[] = {
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
        {{"-w"}, "unknown option '-w'"},
        {{"pattern"}, "unexpected argument 'pattern': the program takes no arguments"},
        {{"--", "--help"}, "'--help' after '--' is not an option: the program takes no arguments"},
        {{"--display"}, "'--display' needs a display number (1 is the first)"},
        {{"--display", "0"}, "'--display 0': not a display number (1 is the first)"},
        {{"--display=one"}, "'--display=one': not a display number (1 is the first)"},
        {{"--scale", "zoom"}, "'--scale zoom': not fill, integer or stretch"},
        {{"--scale"}, "'--scale' needs fill, integer or stretch"},
        {{"--window=no"}, "'--window' takes no value"},
        {{"--vga-modes", "--help", "--bad"}, "unknown option '--bad'"},
        {{"--start", "menu"},
         "'--start menu': not a screen (lissajous1, lissajous2, bars1, "
         "bars2, crosshatch, dots, hv, help)"},
    };
    for (const char* binary : {TESTPAT_BINARY, TESTPAT16_BINARY}) {
        const std::string name = std::filesystem::path(binary).filename();
        for (const auto& c : cases) {
            SCOPED_TRACE(name + " " + c.line);
            const Outcome outcome = run(binary, c.arguments);
            EXPECT_EQ(outcome.status, 2);
            EXPECT_EQ(outcome.out, "");
            EXPECT_EQ(outcome.err, name + ": " + c.line + "\nusage: " + usage(name));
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
            EXPECT_TRUE(outcome.out.starts_with("usage: " + usage(name))) << outcome.out;
            for (const char* named : {"--vga-modes", "--scale MODE", "Alt+Enter", "Esc"})
                EXPECT_NE(outcome.out.find(named), std::string::npos) << named;
        }
        const Outcome version = run(binary, {"--version"});
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.err, "");
        EXPECT_EQ(version.out, name + " " TESTPAT_VERSION "\n");
    }
}

// Help or version that cannot be written is a failure, said in one line on
// standard error, whether standard output is closed or full.
TEST_F(CommandLine, HelpAndVersionToAClosedOrFullOutputFailInOneLine) {
    const struct {
        const char* what;
        std::string path;
        int fd;
        const char* says;
    } outputs[] = {
        {"closed", "", Process::Options::kClosed, "cannot write to standard output: it is closed"},
        {"full", "/dev/full", -1, "cannot write to standard output: No space left on device"},
    };
    for (const char* binary : {TESTPAT_BINARY, TESTPAT16_BINARY}) {
        const std::string name = std::filesystem::path(binary).filename();
        for (const auto& output : outputs) {
            for (const char* asked : {"--help", "--version"}) {
                SCOPED_TRACE(name + " " + asked + " to a " + output.what + " standard output");
                const Outcome outcome = run(binary, {asked}, output.path, output.fd);
                EXPECT_EQ(outcome.status, 1);
                EXPECT_EQ(outcome.err, name + ": " + output.says + "\n");
            }
        }
    }
}

}  // namespace
}  // namespace testpat::e2e
