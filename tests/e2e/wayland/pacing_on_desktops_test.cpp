// One pass of an animated pattern per frame the compositor asks for, on
// gnome-shell, whose frame clock holds presents for 33-50 ms in stretches:
// Lissajous pattern 1 full screen on one monitor for a minute, and beside
// it on the other monitor weston-simple-egl, a client that draws a frame
// whenever mutter's frame callback comes and says every 5 s how many it
// drew. In each of its 5 s the program made at least 0.9 of its passes:
// where the compositor itself slows, both slow together. The figures are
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

namespace testpat::e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMode350 = 1;  // the trace's number for 640x350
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

// The times of the trace's presents in `mode`.
std::vector<Clock::time_point> presents_in(const std::string& trace, int mode) {
    std::vector<Clock::time_point> times;
    std::ifstream file(trace);
    for (std::string line; std::getline(file, line);) {
        std::istringstream fields(line);
        std::string what;
        long long ns = 0;
        int changed = 0;
        int shown_mode = 0;
        if (fields >> what >> ns >> changed >> shown_mode && what == "present" &&
            shown_mode == mode)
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
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    std::vector<std::string> egl_env = desktop->environment();
    // Its lines as it prints them, not when a pipe's buffer is full.
    ChildProcess reference({{stdbuf, "-oL", egl},
                            egl_env,
                            "/dev/null",
                            scratch("egl-stderr.txt"),
                            -1,
                            std::nullopt,
                            ends[1]});
    close(ends[1]);
    LinesRead printed(ends[0]);
    // After the reference, so that it has the keyboard's focus.
    const auto testpat = start({.binary = TESTPAT_TRACED_BINARY,
                                .arguments = {"--display", "2"},
                                .environment = {"TESTPAT_TRACE=" + scratch("trace.txt")},
                                .shares_the_processors = false});
    ASSERT_EQ(await(menu(0), 15s, 1), "") << stderr_text();
    desktop->type(keys_to_open(1));
    ASSERT_EQ(await(lissajous(1, 2, 0), 10s, 1), "");
    const Clock::time_point from = Clock::now();
    std::this_thread::sleep_for(kRun);
    const std::vector<Clock::time_point> passes = presents_in(scratch("trace.txt"), kMode350);
    reference.send(SIGTERM);
    reference.wait_for(2s);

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
        EXPECT_GE(passes_in * 10, frames * 9)
            << "in the 5 s before " << std::chrono::duration<double>(at - from).count() << " s";
    }
    EXPECT_GE(windows, 8) << "the reference said too little: "
                          << read_file(scratch("egl-stderr.txt"));
    desktop->type({"Escape", "Escape"});
    expect_exit(*testpat, 0, "Esc Esc");
}

INSTANTIATE_TEST_SUITE_P(Desktops, PacingOnDesktop, ::testing::Values("gnome-shell"),
                         desktop_test_name);

}  // namespace
}  // namespace testpat::e2e
