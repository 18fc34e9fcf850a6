// What switching the display to the VGA's own modes costs, on a private
// Xorg with the dummy driver (tools/testbed; needs root, skipped without):
//
//   BM_VgaModeSwitch              one switch: the RandR requests, the screen
//                                 resized and the window fitted to it
//   BM_FirstPassInANewMode/0, /1  the program's first pass in a new mode,
//                                 from the mode set to the pass's end,
//                                 without and with switching; the switch
//                                 should fit in the wait for the blank
//
// Each as a fraction of a 60 Hz frame ("budget"); a 70 Hz frame, the
// shortest of the three modes', is 0.86 of one.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <string>

#include "frame_budget.h"
#include "host/vga_modes/vga_modes.h"
#include "live_machine.h"
#include "testbed/scratch_dir.h"
#include "testbed/x_server.h"

namespace {

using platform::vga::Mode;
using Clock = std::chrono::steady_clock;

constexpr Mode kCycle[] = {Mode::Graphics640x350, Mode::Graphics640x480, Mode::Text80x25};
constexpr testpat::testbed::Head kDesktop{1024, 768, 60};

// One server for the whole run, started by the first benchmark that needs
// it; empty where it cannot run, with the reason.
struct Server {
    std::unique_ptr<testpat::testbed::ScratchDir> scratch;
    std::unique_ptr<testpat::testbed::XServer> x;
    std::string missing;
};

Server& server() {
    static Server s = [] {
        Server made;
        const testpat::testbed::XTools tools;
        made.missing = tools.missing_for_heads();
        if (!made.missing.empty()) return made;
        try {
            made.scratch = std::make_unique<testpat::testbed::ScratchDir>("testpat-bench");
            made.x = std::make_unique<testpat::testbed::XServer>(
                tools, std::vector<testpat::testbed::Head>{kDesktop}, made.scratch->path());
        } catch (const std::exception& e) {
            made.missing = e.what();
        }
        return made;
    }();
    return s;
}

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_VgaModeSwitch(benchmark::State& state) {
    Server& s = server();
    if (!s.x) return state.SkipWithError(s.missing.c_str());
    setenv("DISPLAY", s.x->display().c_str(), 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return state.SkipWithError(SDL_GetError());
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, kDesktop.width, kDesktop.height,
                                          SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
    {
        auto modes = platform::host::vga_modes::make_vga_modes(window, nullptr);
        size_t next = 0;
        for (auto _ : state) {
            const Mode mode = kCycle[next++ % std::size(kCycle)];
            const auto start = Clock::now();
            const bool switched = modes->show(mode);
            testpat::bench::report_frame_time(state, seconds_since(start));
            if (!switched || !modes->carries(mode)) {
                state.SkipWithError("the display did not take the mode");
                break;
            }
        }
        modes->show(std::nullopt);
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_VgaModeSwitch)->UseManualTime()->Iterations(60);

void BM_FirstPassInANewMode(benchmark::State& state) {
    Server& s = server();
    if (!s.x) return state.SkipWithError(s.missing.c_str());
    testpat::harness::LiveMachine live(s.x->display(), {.vga_modes = state.range(0) != 0});
    platform::runtime::Machine& machine = *live.machine;
    int colour = 0;
    const auto pass = [&] {
        machine.adapter().palette.set(0, static_cast<uint8_t>(1 + ++colour % 2));
        testpat::harness::wait_for_retrace(machine);
    };
    for (int i = 0; i < 10; ++i)
        pass();
    size_t next = 0;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i)
            pass();
        const auto start = Clock::now();
        machine.adapter().set_mode(kCycle[next++ % std::size(kCycle)]);
        pass();
        testpat::bench::report_frame_time(state, seconds_since(start));
    }
}
BENCHMARK(BM_FirstPassInANewMode)
    ->ArgName("switching")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(30);

}  // namespace
