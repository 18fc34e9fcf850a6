// The real testpat binary on a private X server: what the user sees, what
// the keys do, and how the process ends.
#include <signal.h>

#include <functional>
#include <map>
#include <set>
#include <thread>

#include "e2e_fixture.h"
#include "menu_screen.h"

namespace testpat::e2e {
namespace {

using namespace std::chrono_literals;

class Testpat : public OnXvfb {
  protected:
    std::unique_ptr<ChildProcess> start(const std::string& stdout_path = "/dev/null",
                                        std::vector<std::string> env = {}) {
        if (env.empty()) env = x->environment();
        return std::make_unique<ChildProcess>(
            ChildProcess::Options{{TESTPAT_BINARY}, env, stdout_path, scratch("stderr.txt")});
    }

    // Screenshots until `shows` holds, or `timeout` passes.
    bool wait_for_screen(const std::function<bool(const Screenshot&)>& shows,
                         std::chrono::milliseconds timeout = 10s) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        do {
            last_screen = x->screenshot();
            if (shows(last_screen)) return true;
            std::this_thread::sleep_for(30ms);
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }

    bool wait_for_menu(int highlighted_row) {
        return wait_for_screen(
            [=](const Screenshot& s) { return menu_with_highlight_on(s, highlighted_row); });
    }

    std::string stderr_text() { return read_file(scratch("stderr.txt")); }

    Screenshot last_screen;
};

TEST_F(Testpat, MenuShowsDownMovesTheHighlightEscEnds) {
    auto testpat = start();
    ASSERT_TRUE(wait_for_menu(kExitRow)) << "no menu with EXIT highlighted; " << stderr_text();
    x->type({"Down"});
    ASSERT_TRUE(wait_for_menu(kFirstPatternRow)) << "Down did not move the highlight";
    x->type({"Escape"});
    const auto status = testpat->wait_for(1s);
    ASSERT_TRUE(status) << "still running a second after Esc";
    EXPECT_TRUE(status->exited() && status->code() == 0) << status->describe();
    EXPECT_EQ(stderr_text(), "");
}

// Full screen covers the display, picture pixel for pixel in the palette's
// colours (no interpolation); Alt+Enter gives a window, which keeps the
// picture right when resized, and takes it back.
TEST_F(Testpat, FullScreenCoversTheDisplayAndAltEnterTogglesAWindow) {
    auto testpat = start();
    ASSERT_TRUE(wait_for_menu(kExitRow)) << stderr_text();
    const auto window = x->window_of(testpat->pid());
    ASSERT_TRUE(window);
    EXPECT_EQ(x->geometry(*window), (Geometry{0, 0, kScreenWidth, kScreenHeight}));
    std::set<uint32_t> colours(last_screen.pixels.begin(), last_screen.pixels.end());
    EXPECT_EQ(colours, (std::set<uint32_t>{kBlack, kGreen, kLightGrey}));

    // A window no smaller than the picture: on this screen as large as it,
    // but with the pointer over it.
    x->type({"alt+Return"});
    const auto windowed = [&] {
        const Geometry g = x->geometry(*window);
        return !x->pointer_invisible() && g.width == kScreenWidth && g.height == kScreenHeight;
    };
    for (int i = 0; i < 100 && !windowed(); ++i)
        std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(windowed()) << "width " << x->geometry(*window).width;

    // A window resized by the user shows the largest 4:3 area that fits,
    // centred: 500x300 holds 400x300, 50 pixels in.
    x->xdotool({"windowsize", std::to_string(*window), "500", "300"});
    Geometry resized;
    for (int i = 0; i < 100 && resized.width != 500; ++i) {
        std::this_thread::sleep_for(20ms);
        resized = x->geometry(*window);
    }
    ASSERT_EQ(resized.width, 500);
    ASSERT_EQ(resized.height, 300);
    const Geometry picture{resized.x + 50, resized.y, 400, 300};
    EXPECT_TRUE(wait_for_screen([&](const Screenshot& s) {
        return menu_with_highlight_on(s, kExitRow, picture);
    })) << "the picture was not placed anew in the resized window";

    x->type({"alt+Return"});
    for (int i = 0; i < 100 && x->geometry(*window).width != kScreenWidth; ++i)
        std::this_thread::sleep_for(20ms);
    EXPECT_EQ(x->geometry(*window), (Geometry{0, 0, kScreenWidth, kScreenHeight}));
    // The host's keys never reached the menu.
    EXPECT_TRUE(wait_for_menu(kExitRow));
    EXPECT_TRUE(testpat->running());
    x->type({"Escape"});
    const auto status = testpat->wait_for(1s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited() && status->code() == 0) << status->describe();
}

// However the window goes away, as a window manager's close or destroyed by
// another client, it is the power switch: status 0 at once, nothing left.
TEST_F(Testpat, ClosingTheWindowEndsAtOnceWithStatusZero) {
    const std::vector<std::pair<const char*, std::function<void(Window)>>> closings = {
        {"window manager's close", [this](Window w) { x->request_close(w); }},
        {"xdotool windowclose",
         [this](Window w) {
             x->xdotool({"windowclose", std::to_string(w)});
         }},
    };
    for (const auto& [how, close] : closings) {
        SCOPED_TRACE(how);
        auto testpat = start();
        ASSERT_TRUE(wait_for_menu(kExitRow)) << stderr_text();
        const auto window = x->window_of(testpat->pid());
        ASSERT_TRUE(window);
        close(*window);
        const auto status = testpat->wait_for(1s);
        ASSERT_TRUE(status) << "still running a second after the window was closed";
        EXPECT_TRUE(status->exited() && status->code() == 0) << status->describe();
        EXPECT_EQ(stderr_text(), "");
        EXPECT_EQ(x->top_level_windows().size(), 0u);
    }
}

// A connection the X server drops (xkill) is a display lost: one line, and
// a failed exit status.
TEST_F(Testpat, ALostConnectionSaysSoInOneLine) {
    auto testpat = start();
    ASSERT_TRUE(wait_for_menu(kExitRow)) << stderr_text();
    const auto window = x->window_of(testpat->pid());
    ASSERT_TRUE(window);
    x->xdotool({"windowkill", std::to_string(*window)});
    const auto status = testpat->wait_for(1s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited() && status->code() != 0) << status->describe();
    const std::string err = stderr_text();
    EXPECT_EQ(err.rfind("testpat: the display was lost", 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

// SIGINT is Ctrl-Break, and the program has its own handler in place: like
// Ctrl+Pause on the keyboard, it changes nothing.
TEST_F(Testpat, InterruptSignalChangesNothingWhileTheProgramRuns) {
    auto testpat = start();
    ASSERT_TRUE(wait_for_menu(kExitRow)) << stderr_text();
    const Screenshot before = last_screen;
    testpat->send(SIGINT);
    x->type({"ctrl+Pause"});
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(testpat->running()) << testpat->wait_for(0ms)->describe();
    EXPECT_EQ(x->screenshot().pixels, before.pixels);
    // The menu still answers, and ends as usual.
    x->type({"Down"});
    EXPECT_TRUE(wait_for_menu(kFirstPatternRow));
    x->type({"Escape"});
    const auto status = testpat->wait_for(1s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited() && status->code() == 0) << status->describe();
}

TEST_F(Testpat, TerminationSignalEndsTheProcessAsItWould) {
    auto testpat = start();
    ASSERT_TRUE(wait_for_menu(kExitRow)) << stderr_text();
    testpat->send(SIGTERM);
    const auto status = testpat->wait_for(1s);
    ASSERT_TRUE(status) << "still running a second after SIGTERM";
    EXPECT_TRUE(status->signalled() && status->signal() == SIGTERM) << status->describe();
    EXPECT_EQ(x->top_level_windows().size(), 0u);
}

// Standard output redirected to a file gets exactly what the menu writes
// with printf: the cursor save, the header, the instructions, the restore.
TEST_F(Testpat, RedirectedStandardOutputGetsTheExactBytes) {
    const std::string path = scratch("stdout.txt");
    auto testpat = start(path);
    ASSERT_TRUE(wait_for_menu(kExitRow)) << stderr_text();
    x->type({"Escape"});
    const auto status = testpat->wait_for(1s);
    ASSERT_TRUE(status);
    ASSERT_TRUE(status->exited() && status->code() == 0) << status->describe();

    const std::string title = "Tavelinth      V1.1              Orbenske Systems";
    const std::string instructions =
        "Press UP Arrow and DOWN Arrow to navigate the menu."
        "Press Enter to make a selection."
        "Press F1 for Help.";
    const std::string before_notice = "\033[s" + title;
    const std::string after_notice = instructions + "\033[u";
    const size_t notice_length = 64;  // the maker's notice, one line

    const std::string out = read_file(path);
    ASSERT_EQ(out.size(), before_notice.size() + notice_length + after_notice.size()) << out;
    EXPECT_EQ(out.substr(0, before_notice.size()), before_notice);
    const std::string notice = out.substr(before_notice.size(), notice_length);
    for (const char c : notice)
        EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "notice: " << notice;
    EXPECT_EQ(out.substr(before_notice.size() + notice_length), after_notice);
}

TEST_F(Testpat, SleepsWhileTheMenuWaitsForAKey) {
    auto testpat = start();
    ASSERT_TRUE(wait_for_menu(kExitRow)) << stderr_text();
    const auto before = testpat->cpu_time();
    std::this_thread::sleep_for(2s);
    const auto used = testpat->cpu_time() - before;
    // Two seconds at the menu: a few hundredths of a second at most.
    EXPECT_LE(used, 40ms) << used.count() << " ms";
    x->type({"Escape"});
    EXPECT_TRUE(testpat->wait_for(1s));
}

// Where no display can be opened the program says so in one line, and does
// not run on in a display that exists only in memory.
TEST(TestpatWithoutDisplay, SaysSoInOneLineAndFails) {
    char dir[] = "/tmp/testpat-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string err_path = std::string(dir) + "/stderr.txt";
    const std::vector<std::vector<std::string>> environments = {{}, {"SDL_VIDEODRIVER=x11"}};
    for (const auto& env : environments) {
        SCOPED_TRACE(env.empty() ? "empty environment" : env.front());
        ChildProcess testpat({{TESTPAT_BINARY}, env, "/dev/null", err_path});
        const auto status = testpat.wait_for(10s);
        ASSERT_TRUE(status) << "still running without a display";
        EXPECT_TRUE(status->exited() && status->code() != 0) << status->describe();
        const std::string err = read_file(err_path);
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
        EXPECT_EQ(err.rfind("testpat: cannot open a display", 0), 0u) << err;
    }
    std::remove(err_path.c_str());
    rmdir(dir);
}

}  // namespace
}  // namespace testpat::e2e
