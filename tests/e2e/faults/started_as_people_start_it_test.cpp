// testpat started the ways people start it, whatever standard output is: a
// desktop launcher's socket, nothing at all, or a pipe nobody reads.
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <thread>

#include "screen_updates.h"
#include "support/byte_difference.h"
#include "support/menu_page.h"
#include "testpat_on_xvfb.h"

namespace testpat::e2e {
namespace {

using StartedAs = TestpatOnXvfb;

using testpat::testing::menu_output;

// A desktop launcher (or systemd) gives the program a socket: that is the
// console, so the header and instruction lines are on the screen, and not
// a byte goes into the socket.
TEST_P(StartedAs, ALaunchersSocketIsTheConsole) {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    auto testpat = start_with_stdout(ends[1]);
    close(ends[1]);
    ASSERT_EQ(await(menu(0, true), kStartDeadline), "") << stderr_text();
    x->type({"F1", "space"});
    ASSERT_EQ(await(menu(0, true)), "");
    char byte = 0;
    EXPECT_EQ(recv(ends[0], &byte, 1, MSG_DONTWAIT), -1) << "testpat wrote into the socket";
    EXPECT_EQ(errno, EAGAIN);
    expect_esc_ends_the_run(*testpat);
    close(ends[0]);
}

// Started with standard output closed, nothing the program writes goes
// into whatever was opened next (the display's connection): the lines are
// on the screen, and the keys keep working to the end.
TEST_P(StartedAs, AClosedStandardOutputIsTheConsole) {
    auto testpat = start_with_stdout(Process::Options::kClosed);
    ASSERT_EQ(await(menu(0, true), kStartDeadline), "") << stderr_text();
    x->type({"F1", "space", "F1", "space"});
    ASSERT_EQ(await(menu(0, true)), "");
    expect_esc_ends_the_run(*testpat);
    EXPECT_EQ(stderr_text(), "");
}

// Standard output is a pipe whose reader never reads: once it is full,
// testpat waits for the reader, as any program does. But SIGTERM ends it
// at once, as usual, and so does closing the window; what it wrote before
// is in the pipe, in order.
class FullPipe : public StartedAs {
  protected:
    void SetUp() override {
        StartedAs::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(pipe(ends), 0);
        testpat = start_with_stdout(ends[1]);
        close(ends[1]);
        ASSERT_EQ(await(menu(0, false), kStartDeadline), "") << stderr_text();
        // Each visit of the help page draws the menu again and writes its
        // lines; a few hundred fill the pipe. Then the program waits for
        // the reader and draws nothing more, however many keys come: a
        // second of keys that the X server sees drawn nothing for says so.
        const ScreenUpdates updates(x->display());
        ASSERT_TRUE(eventually(
            [&] {
                const long drawn = updates.so_far();
                std::vector<std::string> keys = {"key", "--delay", "5"};
                keys.insert(keys.end(), 200, "F1");
                x->xdotool(keys);
                return updates.so_far() == drawn;
            },
            60s, 200ms))
            << "the pipe never filled: " << queued() << " bytes in it";
        ASSERT_GE(queued(), kMostOfAPipe);
        ASSERT_TRUE(testpat->running());
    }
    void TearDown() override {
        if (ends[0] >= 0) close(ends[0]);
        StartedAs::TearDown();
    }

    int queued() const {
        int bytes = 0;
        return ioctl(ends[0], FIONREAD, &bytes) == 0 ? bytes : 0;
    }
    // Everything in the pipe: the start of what the menu writes.
    void expect_the_bytes_in_order() {
        std::string got;
        char buffer[4096];
        for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
            got.append(buffer, static_cast<size_t>(n));
        ASSERT_GE(got.size(), static_cast<size_t>(kMostOfAPipe));
        const std::string expected = menu_output(static_cast<int>(got.size() / 200) + 2);
        EXPECT_PRED_FORMAT2(testpat::testing::BytesEqual, expected.substr(0, got.size()), got);
    }

    // A pipe holds 64 KiB, less whatever its pages leave unused.
    static constexpr int kMostOfAPipe = 56 * 1024;
    int ends[2] = {-1, -1};
    std::unique_ptr<Process> testpat;
};

TEST_P(FullPipe, TerminationEndsAWaitForTheReader) {
    testpat->send(SIGTERM);
    EXPECT_TRUE(ends_as(*testpat, Ending::signal(SIGTERM), "SIGTERM"));
    expect_the_bytes_in_order();
}

TEST_P(FullPipe, ClosingTheWindowEndsAWaitForTheReader) {
    const auto window = x->window_of(testpat->pid());
    ASSERT_TRUE(window);
    x->request_close(*window);
    EXPECT_TRUE(ends_as(*testpat, Ending::exit(0), "the window closed"));
    expect_the_bytes_in_order();
}

INSTANTIATE_TEST_SUITE_P(Deliverables, StartedAs, ::testing::ValuesIn(deliverables()),
                         deliverable_name);
INSTANTIATE_TEST_SUITE_P(Deliverables, FullPipe, ::testing::ValuesIn(deliverables()),
                         deliverable_name);

}  // namespace
}  // namespace testpat::e2e
