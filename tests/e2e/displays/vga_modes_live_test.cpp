// What switching the display to the VGA's modes costs, timed in this
// process on Xorg's dummy driver: one switch, and the first pass of the
// program in a new mode with and without switching. Figures are printed.
//
// The dummy driver's emulated blanks do not follow a mode change made
// under a running server (so it is with xrandr alone), so the passes'
// rate at the new signal cannot be measured here.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "host/vga_modes/vga_modes.h"
#include "live_machine.h"
#include "two_displays.h"

namespace testpat::e2e {
namespace {

using namespace std::chrono_literals;
using platform::vga::Mode;

constexpr Mode kCycle[] = {Mode::Graphics640x350, Mode::Graphics640x480, Mode::Text80x25};
constexpr double kFrameMs = 1000.0 / 70.086;  // the shortest frame of the three modes

double median_ms(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string spread(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    char text[96];
    std::snprintf(text, sizeof text, "%.2f / %.2f / %.2f ms", values.front(),
                  values[values.size() / 2], values.back());
    return text;
}

class VgaModesTimed : public OnXvfb {
  protected:
    std::string missing_tools() const override {
        const std::string missing = tools.missing();
        return missing.empty() ? tools.missing_for_heads() : missing;
    }
    std::unique_ptr<XServer> start_server() override {
        return std::make_unique<XServer>(tools, std::vector<Head>{{1024, 768, 60}}, scratch_dir());
    }
};

// A switch alone: the RandR requests, the screen resized and the window
// fitted to it, until the server has done it all.
TEST_F(VgaModesTimed, ASwitchTakesFarLessThanAFrame) {
    setenv("DISPLAY", x->display().c_str(), 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("timed", 0, 0, 1024, 768,
                                          SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    std::vector<double> switches;
    {
        auto modes = platform::host::vga_modes::make_vga_modes(window, nullptr);
        for (int cycle = 0; cycle < 20; ++cycle) {
            for (const Mode mode : kCycle) {
                const auto start = Clock::now();
                EXPECT_TRUE(modes->show(mode));
                switches.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                EXPECT_TRUE(modes->carries(mode));
            }
        }
        const auto start = Clock::now();
        EXPECT_TRUE(modes->show(std::nullopt));
        std::printf("giving the desktop's mode back: %.2f ms\n",
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    std::printf("one switch (min / median / max of %zu): %s, %.0f %% of a 70 Hz frame\n",
                switches.size(), spread(switches).c_str(), 100 * median_ms(switches) / kFrameMs);
    EXPECT_LT(median_ms(switches), kFrameMs / 4);
}

// The program's first pass in a new mode, from the mode set to the
// retrace it sees, without and with the switch: the switch fits in the
// wait for the blank.
TEST_F(VgaModesTimed, TheFirstPassInANewModeIsHardlyLaterForTheSwitch) {
    std::vector<double> first_pass[2];
    for (const bool switching : {false, true}) {
        LiveMachine live(x->display(), {.vga_modes = switching});
        platform::runtime::Machine& machine = *live.machine;
        int colour = 0;
        const auto pass = [&] {
            machine.adapter().palette.set(0, static_cast<uint8_t>(1 + ++colour % 2));
            return wait_for_retrace(machine);
        };
        for (int i = 0; i < 10; ++i)
            pass();
        for (int cycle = 0; cycle < 10; ++cycle) {
            for (const Mode mode : kCycle) {
                for (int i = 0; i < 3; ++i)
                    pass();
                const auto start = Clock::now();
                machine.adapter().set_mode(mode);
                first_pass[switching].push_back(
                    std::chrono::duration<double, std::milli>(pass() - start).count());
            }
        }
    }
    std::printf("first pass in a new mode, desktop's mode: %s\n", spread(first_pass[0]).c_str());
    std::printf("first pass in a new mode, switched:       %s\n", spread(first_pass[1]).c_str());
    EXPECT_LT(median_ms(first_pass[1]) - median_ms(first_pass[0]), kFrameMs / 4);
}

}  // namespace
}  // namespace testpat::e2e
