// Switching the display to the VGA's modes in this process, on Xorg's
// dummy driver: each switch leaves the monitor running the mode's signal
// (as xrandr reads it) and the desktop's mode comes back; the program's
// first pass in a new mode, switched, is at a blank after the mode was set
// and has the display running it. What a switch and that first pass cost
// is bench/vga_modes_bench.cpp's figure.
//
// The dummy driver's emulated blanks do not follow a mode change made
// under a running server (so it is with xrandr alone), so the passes'
// rate at the new signal cannot be measured here.
#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "host/vga_modes/vga_modes.h"
#include "live_machine.h"
#include "testbed_names.h"
#include "two_displays.h"
#include "xrandr_report.h"

namespace testpat::e2e {
namespace {

using harness::LiveMachine;
using harness::wait_for_retrace;
using platform::vga::Mode;

constexpr Mode kCycle[] = {Mode::Graphics640x350, Mode::Graphics640x480, Mode::Text80x25};

class VgaModesLive : public OnXvfb {
  protected:
    std::string missing_tools() const override {
        if (!have_xrandr()) return "xrandr not installed";
        const std::string missing = tools.missing();
        return missing.empty() ? tools.missing_for_heads() : missing;
    }
    std::unique_ptr<XServer> start_server() override {
        return std::make_unique<XServer>(tools, std::vector<Head>{kDesktop}, scratch_dir());
    }

    // The size of the mode the monitor runs now, as xrandr reads it.
    std::optional<std::pair<int, int>> monitor_runs() {
        const auto report = xrandr_report(*x, scratch_dir());
        if (!report || report->outputs.empty() || !report->outputs.front().current)
            return std::nullopt;
        const XrandrMode& mode = *report->outputs.front().current;
        return std::pair{mode.h[0], mode.v[0]};
    }

    static constexpr Head kDesktop{1024, 768, 60};
};

std::pair<int, int> size_of(Mode mode) {
    const auto t = platform::vga::timing(mode);
    return {t.width, t.height};
}

// A switch alone: the RandR requests, the screen resized and the window
// fitted to it; then the desktop's mode back.
TEST_F(VgaModesLive, EachSwitchLeavesTheMonitorRunningTheMode) {
    setenv("DISPLAY", x->display().c_str(), 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("switched", 0, 0, kDesktop.width, kDesktop.height,
                                          SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        auto modes = platform::host::vga_modes::make_vga_modes(window, nullptr);
        for (int cycle = 0; cycle < 2; ++cycle) {
            for (const Mode mode : kCycle) {
                SCOPED_TRACE(platform::vga::timing(mode).width);
                EXPECT_TRUE(modes->show(mode));
                EXPECT_TRUE(modes->carries(mode));
                EXPECT_EQ(monitor_runs(), size_of(mode));
            }
        }
        EXPECT_TRUE(modes->show(std::nullopt));
        EXPECT_EQ(monitor_runs(), std::pair(kDesktop.width, kDesktop.height));
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The program's first pass in a new mode: at a blank after the mode was
// set, one pass for one wait, the display running the mode when it ends.
TEST_F(VgaModesLive, TheFirstPassInANewModeComesAfterTheSwitch) {
    LiveMachine live(x->display(), {.vga_modes = true});
    platform::runtime::Machine& machine = *live.machine;
    int colour = 0;
    const auto pass = [&] {
        machine.adapter().palette.set(0, static_cast<uint8_t>(1 + ++colour % 2));
        return wait_for_retrace(machine);
    };
    for (int i = 0; i < 10; ++i)
        pass();
    for (int cycle = 0; cycle < 2; ++cycle) {
        for (const Mode mode : kCycle) {
            SCOPED_TRACE(platform::vga::timing(mode).width);
            for (int i = 0; i < 3; ++i)
                pass();
            const auto set = Clock::now();
            const uint64_t before = machine.vblanks();
            machine.adapter().set_mode(mode);
            const auto blank = pass();
            EXPECT_GT(blank, set) << "the first pass took a blank from before the mode was set";
            EXPECT_EQ(machine.vblanks(), before + 1);
            EXPECT_EQ(monitor_runs(), size_of(mode));
        }
    }
}

}  // namespace
}  // namespace testpat::e2e
