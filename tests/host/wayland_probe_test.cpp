// What the host asks of a Wayland compositor before SDL's driver is tried,
// and how a compositor passed over is named in the one line a person reads.
#include "host/sdl/wayland/wayland_probe.h"

#include <gtest/gtest.h>

namespace {

using platform::host::sdl::missing_for_sdl;
using platform::host::sdl::WaylandCompositor;
using Names = std::vector<std::string>;

// The answer is compared as a vector, so its order counts: wl_compositor, wl_shm, xdg_wm_base,
// wl_seat, wl_output. The offered names come in a sorted set, where wl_output would stand before
// wl_seat, so the order has to come from the list of needs and not from the set.
TEST(WaylandProbe, NamesWhatSdlCannotDoWithoutInAFixedOrder) {
    const std::set<std::string> sway = {
        "wl_shm",  "wl_compositor", "wl_subcompositor", "wl_data_device_manager", "xdg_wm_base",
        "wl_seat", "wl_output",     "wp_viewporter",    "zxdg_output_manager_v1",
    };
    // Besides wl_seat this set also lacks wl_data_device_manager, which the answer does not name:
    // only the five needed globals count, and extras such as weston_desktop_shell are ignored.
    const std::set<std::string> weston_headless = {
        "wl_compositor", "wl_subcompositor", "wp_viewporter",        "wl_shm",
        "wl_output",     "xdg_wm_base",      "weston_desktop_shell",
    };
    // The older wl_shell does not stand in for xdg_wm_base; a compositor offering only that one
    // still counts as having no window shell.
    const struct {
        const char* compositor;
        std::set<std::string> offered;
        Names missing;
    } cases[] = {
        {"sway", sway, {}},
        {"weston without a seat", weston_headless, {"wl_seat"}},
        {"nothing at all", {}, {"wl_compositor", "wl_shm", "xdg_wm_base", "wl_seat", "wl_output"}},
        {"only a seat and outputs",
         {"wl_seat", "wl_output"},
         {"wl_compositor", "wl_shm", "xdg_wm_base"}},
        {"no window shell",
         {"wl_compositor", "wl_shm", "wl_seat", "wl_output", "wl_shell"},
         {"xdg_wm_base"}},
        {"no screens", {"wl_compositor", "wl_shm", "xdg_wm_base", "wl_seat"}, {"wl_output"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(missing_for_sdl(c.offered), c.missing) << c.compositor;
}

// Three things must hold together: the compositor was reached, nothing is missing, and the last
// flag, for a keyboard without a keymap, is not set. An empty missing list is not enough by
// itself, as the unreachable wayland-0 rows show.
TEST(WaylandProbe, OnlyAReachableCompleteCompositorWithAKeymapIsUsed) {
    // The description is one phrase fit to stand in a longer line. A reason, when there is one,
    // goes in brackets, and without one no empty brackets are left. Missing names are joined as a
    // person would write them: "a", "a and b", "a, b and c".
    const struct {
        WaylandCompositor compositor;
        bool usable;
        std::string described;
    } cases[] = {
        {{"wayland-1", true, {}, false}, true, "wayland on wayland-1"},
        {{"wayland-0", false, {}, false}, false, "wayland on wayland-0"},
        {{"wayland-0", false, {}, false, "no compositor there"},
         false,
         "wayland on wayland-0 (no compositor there)"},
        {{"wl-x", false, {}, false, "XDG_RUNTIME_DIR is invalid or not set in the environment"},
         false,
         "wayland on wl-x (XDG_RUNTIME_DIR is invalid or not set in the environment)"},
        {{"wayland-1", true, {"wl_seat"}, false}, false, "wayland on wayland-1 without wl_seat"},
        {{"w", true, {"wl_shm", "wl_seat"}, false},
         false,
         "wayland on w without wl_shm and wl_seat"},
        {{"w", true, {"wl_compositor", "wl_shm", "xdg_wm_base"}, false},
         false,
         "wayland on w without wl_compositor, wl_shm and xdg_wm_base"},
        {{"/run/user/1000/wayland-0", true, {}, true},
         false,
         "wayland on /run/user/1000/wayland-0, whose keyboard has no keymap until a key is typed"},
    };
    // A usable compositor is described as well, by its name alone, so describe() does not depend
    // on something being wrong.
    for (const auto& c : cases) {
        EXPECT_EQ(c.compositor.usable(), c.usable) << c.described;
        EXPECT_EQ(c.compositor.describe(), c.described);
    }
}

}  // namespace
