// One pass of an animated pattern per frame the compositor asks for, on
// gnome-shell and bare mutter, whose frame clock holds presents for
// 33-50 ms in stretches:
// Lissajous pattern 1 full screen on one monitor for a minute, and beside
// it on the other monitor weston-simple-egl, a client that draws a frame
// whenever mutter's frame callback comes and says every 5 s how many it
// drew. In each of its 5 s the program made as many passes, from four
// fifths (a busy machine starves the program of a frame now and then:
// nine tenths of the reference's came with every processor busy; the
// compositor's held stretches made half to three quarters) to a tenth more
// (frames presented that the compositor never showed made a sixth more):
// where the compositor itself slows, both slow together; and nothing was
// said on standard error. The program's trace says when the menu and the
// figure are up (bare mutter takes no screenshots). The figures are
// printed for docs/performance.md.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "on_desktop.h"
#include "on_sway.h"
#include "screens.h"
#include "testbed/eventually.h"

namespace testpat::e2e {
namespace {

constexpr int kTextMode = 0;  // the trace's numbers for text mode and 640x350
constexpr int kMode350 = 1;
constexpr auto kRun = 60s;

// What a client printed, and when each line came.
class LinesRead {
  public:
    explicit LinesRead(int fd) : reader_([this, fd] { read_all(fd); }) {}
    ~LinesRead() { reader_.join(); }

    std::vector<std::pair<Clock::time_point, std::string>> lines() {
        const std::lock_guard lock(mutex_);
        return lines_;
    }

  private:
    void read_all(int fd) {
        std::string line;
        char c = 0;
        while (read(fd, &c, 1) == 1) {
            if (c != '\n') {
                line += c;
                continue;
            }
            const std::lock_guard lock(mutex_);
            lines_.emplace_back(Clock::now(), line);
            line.clear();
        }
        close(fd);
    }

    std::mutex mutex_;
    std::vector<std::pair<Clock::time_point, std::string>> lines_;
    std::thread reader_;
};

// The times of the trace's lines of `kind` ("present", "show") in `mode`.
std::vector<Clock::time_point> lines_in(const std::string& trace, const std::string& kind,
                                        int mode) {
    std::vector<Clock::time_point> times;
    std::ifstream file(trace);
    for (std::string line; std::getline(file, line);) {
        std::istringstream fields(line);
        std::string what;
        long long ns = 0;
        int changed = 0;
        int shown_mode = 0;
        if (fields >> what >> ns >> changed >> shown_mode && what == kind && shown_mode == mode)
            times.emplace_back(std::chrono::nanoseconds{ns});
    }
    return times;
}

using PacingOnDesktop = TestpatOnDesktop;

TEST_P(PacingOnDesktop, APassPerFrameTheCompositorAsksForBesideAReferenceClient) {
    const std::string egl = find_on_path("weston-simple-egl");
    const std::string stdbuf = find_on_path("stdbuf");
    if (egl.empty() || stdbuf.empty()) GTEST_SKIP() << "weston-simple-egl or stdbuf not installed";
    start_desktop({{640, 480, 60}, {640, 480, 60}});
    // The program first, its figure up with the keyboard's focus; the
    // reference on the first monitor, where the pointer is, after it. Bare
    // mutter gives no focus to a window that asks for it from another
    // monitor while the reference has it.
    const auto testpat = start({.binary = TESTPAT_TRACED_BINARY,
                                .arguments = {"--display", "2"},
                                .environment = {"TESTPAT_TRACE=" + scratch("trace.txt")},
                                .shares_the_processors = false});
    const std::string trace = scratch("trace.txt");
    ASSERT_TRUE(
        eventually([&] { return !lines_in(trace, "show", kTextMode).empty(); }, kStartDeadline))
        << "no menu: " << stderr_text();
    // The menu is in the trace as the program waits, before the compositor
    // has shown it and given it the focus: keys typed then are lost. Down
    // is typed until one has moved the highlight (a new picture), then
    // Enter opens the entry.
    bool moved = false;
    for (int tries = 0; tries < 10 && !moved; ++tries) {
        desktop->type({"Down"});
        moved = eventually([&] { return lines_in(trace, "show", kTextMode).size() >= 2; }, 3s);
    }
    ASSERT_TRUE(moved) << "no key reached the menu";
    desktop->type({"Return"});
    ASSERT_TRUE(
        eventually([&] { return lines_in(trace, "present", kMode350).size() > 60; }, kShowDeadline))
        << "no figure: " << stderr_text();
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    // Its lines as it prints them, not when a pipe's buffer is full.
    Process reference({{stdbuf, "-oL", egl},
                       desktop->environment(),
                       "/dev/null",
                       scratch("egl-stderr.txt"),
                       -1,
                       std::nullopt,
                       ends[1]});
    close(ends[1]);
    LinesRead printed(ends[0]);
    const Clock::time_point from = Clock::now();
    std::this_thread::sleep_for(kRun);
    const std::vector<Clock::time_point> passes = lines_in(trace, "present", kMode350);
    // Gone, it gives the program the focus back.
    reference.send(SIGTERM);
    reference.wait_for(kEndDeadline);

    int windows = 0;
    for (const auto& [at, line] : printed.lines()) {
        // "297 frames in 5 seconds: 59.400002 fps"
        int frames = 0;
        int seconds = 0;
        if (std::sscanf(line.c_str(), "%d frames in %d seconds", &frames, &seconds) != 2 ||
            seconds <= 0 || at - std::chrono::seconds{seconds} < from)
            continue;
        const auto begin = at - std::chrono::seconds{seconds};
        const long passes_in = std::count_if(passes.begin(), passes.end(),
                                             [&](auto t) { return t >= begin && t < at; });
        ++windows;
        std::printf(
            "%d s to %d s: the reference %d frames, testpat %ld passes\n",
            static_cast<int>(
                std::chrono::duration_cast<std::chrono::seconds>(begin - from).count()),
            static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(at - from).count()),
            frames, passes_in);
        // Fewer passes are frames the compositor asked for and did not get;
        // more are frames presented that it never showed.
        EXPECT_GE(passes_in * 5, frames * 4)
            << "in the 5 s before " << std::chrono::duration<double>(at - from).count() << " s";
        EXPECT_LE(passes_in * 10, frames * 11)
            << "in the 5 s before " << std::chrono::duration<double>(at - from).count() << " s";
    }
    EXPECT_GE(windows, 8) << "the reference said too little: "
                          << read_file(scratch("egl-stderr.txt"));
    // The reference gone, the compositor gives the program the focus back
    // in its own time (seconds, on a busy machine), and a key typed before
    // reaches no one: Esc until it has left the pattern and the menu.
    EXPECT_TRUE(eventually(
        [&] {
            desktop->type({"Escape"});
            return testpat->wait_for(std::chrono::seconds{1});
        },
        kEndDeadline))
        << "still running, Esc typed for " << kEndDeadline.count() << " s";
    expect_exit(*testpat, 0, "Esc");
    EXPECT_EQ(stderr_text(), "");
}

INSTANTIATE_TEST_SUITE_P(Desktops, PacingOnDesktop, ::testing::Values("gnome-shell", "mutter"),
                         desktop_test_name);

}  // namespace
}  // namespace testpat::e2e
