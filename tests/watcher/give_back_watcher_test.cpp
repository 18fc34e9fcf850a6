// The desktop watcher: what it gives back when testpat's end closes, and
// that it keeps nothing of testpat's (terminal, session, descriptors) and
// outlives signals meant for testpat.
#include "host/watcher/give_back_watcher.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "testbed/process.h"
#include "testbed/testing/process_end.h"

namespace {

using platform::host::watcher::GiveBackWatcher;
using namespace std::chrono_literals;

// Where the watcher's give-back writes what it was given: set before the
// fork, so the watcher has it too.
std::string given_back_path;

void write_given_back(const std::string& held) {
    std::ofstream(given_back_path) << held;
}

class Watcher : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/testpat-watcher-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        given_back_path = dir_ + "/given-back";
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // Waits for the watcher to end, and reaps it: false if it is still
    // there after a deadline of seconds.
    static bool ended(pid_t pid) {
        return testpat::testbed::reap_within(pid, testpat::testbed::kEndDeadline);
    }

    static std::optional<std::string> given_back() {
        std::ifstream file(given_back_path);
        if (!file) return std::nullopt;
        return std::string{std::istreambuf_iterator<char>(file), {}};
    }

    std::string dir_;
};

TEST_F(Watcher, GivesBackTheLastLineHeldWhenTestpatsEndCloses) {
    const struct {
        std::vector<std::string> messages;  // "-" releases
        std::optional<std::string> given_back;
    } cases[] = {
        {{}, std::nullopt},
        {{"crtc=1 display=:0"}, "crtc=1 display=:0"},
        {{"first", "second"}, "second"},
        {{"held", "-"}, std::nullopt},
        {{"-", "held again"}, "held again"},
        {{"one", "-", "two"}, "two"},
        {{std::string(10'000, 'x')}, std::string(10'000, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.messages.empty() ? "nothing" : c.messages.back().substr(0, 20));
        std::filesystem::remove(given_back_path);
        auto watcher = GiveBackWatcher::start(&write_given_back);
        ASSERT_TRUE(watcher);
        const pid_t pid = watcher->pid();
        for (const std::string& message : c.messages)
            EXPECT_TRUE(message == "-" ? watcher->release() : watcher->hold(message));
        // Nothing is given back while testpat's end is open.
        std::this_thread::sleep_for(20ms);
        EXPECT_FALSE(given_back());
        watcher.reset();
        EXPECT_TRUE(ended(pid));
        EXPECT_EQ(given_back(), c.given_back);
    }
}

// Started from a terminal with its output in a pipe, testpat's watcher
// holds neither: a reader of the pipe sees its end when testpat's ends.
TEST_F(Watcher, KeepsNoDescriptorSessionOrFolderOfTestpats) {
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    auto watcher = GiveBackWatcher::start(&write_given_back);
    ASSERT_TRUE(watcher);
    const pid_t pid = watcher->pid();
    close(pipe_ends[1]);
    char byte = 0;
    EXPECT_EQ(read(pipe_ends[0], &byte, 1), 0) << "the watcher holds the pipe";
    close(pipe_ends[0]);

    const std::string proc = "/proc/" + std::to_string(pid);
    std::vector<std::string> descriptors;
    for (const auto& entry : std::filesystem::directory_iterator(proc + "/fd"))
        descriptors.push_back(entry.path().filename());
    std::sort(descriptors.begin(), descriptors.end());
    EXPECT_EQ(descriptors, (std::vector<std::string>{"0", "1", "2", "3"}));
    for (const char* fd : {"0", "1", "2"})
        EXPECT_EQ(std::filesystem::read_symlink(proc + "/fd/" + fd), "/dev/null");
    EXPECT_EQ(std::filesystem::read_symlink(proc + "/cwd"), "/");
    EXPECT_EQ(getsid(pid), pid) << "not a session of its own";
    EXPECT_NE(getsid(pid), getsid(0));
    EXPECT_NE(getpgid(pid), getpgid(0));

    watcher->hold("still held");
    watcher.reset();
    EXPECT_TRUE(ended(pid));
    EXPECT_EQ(given_back(), "still held");
}

// Ctrl-C and hangup meant for testpat's terminal or group are not the
// watcher's; SIGTERM sent to it ends it, and testpat then learns that
// no one will give the desktop back.
TEST_F(Watcher, OutlivesSignalsMeantForTestpatAndSaysWhenGone) {
    auto watcher = GiveBackWatcher::start(&write_given_back);
    ASSERT_TRUE(watcher);
    const pid_t pid = watcher->pid();
    ASSERT_TRUE(watcher->hold("held"));
    for (const int signal : {SIGINT, SIGHUP, SIGQUIT, SIGPIPE})
        kill(pid, signal);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "a signal ended the watcher";
    EXPECT_TRUE(watcher->hold("held still"));

    kill(pid, SIGTERM);
    EXPECT_TRUE(ended(pid));
    EXPECT_FALSE(watcher->hold("no one listens")) << "a hold reached no one";
    EXPECT_FALSE(watcher->release());
    EXPECT_FALSE(given_back());
}

}  // namespace
