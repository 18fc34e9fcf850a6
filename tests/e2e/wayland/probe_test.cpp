// The host's look at a compositor before SDL's Wayland driver is tried, in
// this process, against real compositors: sway as it is and with each
// global SDL needs taken away, weston's headless backend without a seat,
// no compositor at all, and a seat whose keyboard has no keymap yet. Run
// in the sanitized build with the leak check on: the probe leaves nothing.
#include <stdlib.h>

#include <filesystem>

#include "filtered_compositor.h"
#include "host/sdl/wayland/wayland_probe.h"
#include "on_sway.h"
#include "testbed/wayland/weston_headless.h"

namespace testpat::e2e {
namespace {

using platform::host::sdl::probe_wayland_compositor;
using platform::host::sdl::WaylandCompositor;

// The probe reads the environment libwayland and SDL read.
void use(const std::vector<std::string>& environment) {
    for (const std::string& entry : environment) {
        const size_t equals = entry.find('=');
        setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
    }
}

using ProbeOnSway = OnSway;

TEST_F(ProbeOnSway, SwayHasAllSdlNeeds) {
    use(sway->environment());
    const WaylandCompositor compositor = probe_wayland_compositor();
    EXPECT_TRUE(compositor.reachable);
    EXPECT_EQ(compositor.missing, std::vector<std::string>{});
    EXPECT_FALSE(compositor.keyboard_without_keymap);
    EXPECT_TRUE(compositor.usable());
    EXPECT_EQ(compositor.name, sway->socket_name());
}

TEST_F(ProbeOnSway, EachGlobalTakenAwayIsNamed) {
    for (const std::string hidden :
         {"wl_compositor", "wl_shm", "xdg_wm_base", "wl_seat", "wl_output"}) {
        SCOPED_TRACE(hidden);
        const FilteredCompositor filtered(*sway, {hidden}, scratch("filter.log"));
        use(filtered.environment());
        const WaylandCompositor compositor = probe_wayland_compositor();
        EXPECT_TRUE(compositor.reachable);
        EXPECT_EQ(compositor.missing, std::vector<std::string>{hidden});
        EXPECT_FALSE(compositor.usable());
    }
}

// Globals SDL does without change nothing.
TEST_F(ProbeOnSway, OptionalGlobalsTakenAwayChangeNothing) {
    const FilteredCompositor filtered(
        *sway, {"zxdg_output_manager_v1", "wp_viewporter", "zxdg_decoration_manager_v1"},
        scratch("filter.log"));
    use(filtered.environment());
    EXPECT_TRUE(probe_wayland_compositor().usable());
}

// The keyboard used last goes away while another stays: wlroots then has
// no keymap to give a keyboard made next, until someone types.
TEST_F(ProbeOnSway, ASeatKeyboardWithoutAKeymapIsNoticed) {
    {
        InputDevices second(sway->environment(), scratch("second-input.log"));
        second.type({"Shift_L"});
    }
    use(sway->environment());
    WaylandCompositor compositor = probe_wayland_compositor();
    EXPECT_TRUE(compositor.reachable);
    EXPECT_TRUE(compositor.keyboard_without_keymap);
    EXPECT_FALSE(compositor.usable());
    // A key typed on the keyboard still there gives the seat its keymap.
    sway->type({"Shift_L"});
    compositor = probe_wayland_compositor();
    EXPECT_FALSE(compositor.keyboard_without_keymap);
    EXPECT_TRUE(compositor.usable());
}

TEST_F(ProbeOnSway, NoCompositorOnTheSocketIsUnreachable) {
    use({"XDG_RUNTIME_DIR=" + scratch_dir(), "WAYLAND_DISPLAY=wayland-9"});
    const WaylandCompositor compositor = probe_wayland_compositor();
    EXPECT_FALSE(compositor.reachable);
    EXPECT_FALSE(compositor.usable());
    EXPECT_EQ(compositor.unreachable_because, "no compositor there");
    EXPECT_EQ(compositor.describe(), "wayland on wayland-9 (no compositor there)");
}

class ProbeOnWeston : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string missing = tools.missing_weston(); !missing.empty())
            GTEST_SKIP() << "weston tests cannot run here: " << missing;
        char pattern[] = "/tmp/testpat-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch_dir = pattern;
        weston = std::make_unique<WestonHeadless>(tools, scratch_dir);
    }
    void TearDown() override {
        weston.reset();
        std::error_code ignored;
        std::filesystem::remove_all(scratch_dir, ignored);
    }

    WaylandTools tools;
    std::string scratch_dir;
    std::unique_ptr<WestonHeadless> weston;
};

TEST_F(ProbeOnWeston, TheHeadlessBackendHasNoSeat) {
    use(weston->environment());
    const WaylandCompositor compositor = probe_wayland_compositor();
    EXPECT_TRUE(compositor.reachable);
    EXPECT_EQ(compositor.missing, std::vector<std::string>{"wl_seat"});
    EXPECT_EQ(compositor.describe(), "wayland on " + weston->socket_name() + " without wl_seat");
}

}  // namespace
}  // namespace testpat::e2e
