// Compositors SDL 2.26 would crash or hang on: weston's headless backend,
// which has no seat; sway with each global SDL cannot do without taken
// away; a seat whose keyboard has no keymap yet; no compositor at all
// where the environment points. testpat says so in one line and fails,
// never by a signal, never by waiting; and where an X display is there
// too, it comes up there.

#include "e2e_fixture.h"
#include "filtered_compositor.h"
#include "on_sway.h"
#include "testbed/wayland/weston_headless.h"
#include "two_displays.h"

namespace testpat::e2e {
namespace {

// testpat in `environment` (and with `arguments`) fails at once with one
// line on standard error that says no display could be opened and holds
// `reason`.
void expect_one_line_and_failure(const std::string& binary,
                                 const std::vector<std::string>& environment,
                                 const std::string& stderr_path, const std::string& reason,
                                 const std::vector<std::string>& arguments = {}) {
    std::vector<std::string> env = environment;
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    std::vector<std::string> argv = {binary};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    Process testpat({argv, env, "/dev/null", stderr_path});
    EXPECT_TRUE(ends_as(testpat, Ending::failure(), "it started"));
    const std::string err = read_file(stderr_path);
    EXPECT_EQ(err.rfind("testpat: cannot open a display (tried ", 0), 0u) << err;
    EXPECT_NE(err.find(reason), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

class OnWeston : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        if (const std::string missing = tools.missing_weston(); !missing.empty())
            GTEST_SKIP() << "weston tests cannot run here: " << missing;
        weston = std::make_unique<WestonHeadless>(tools, scratch_dir);
    }

    WaylandTools tools;
    ScratchDir scratch{"testpat-e2e"};
    const std::string& scratch_dir = scratch.path();
    // Ends before its folder goes.
    std::unique_ptr<WestonHeadless> weston;
};

TEST_P(OnWeston, NoSeatGivesOneLineAndAFailedStatus) {
    expect_one_line_and_failure(GetParam(), weston->environment(), scratch_dir + "/stderr.txt",
                                "wayland on " + weston->socket_name() + " without wl_seat");
}

// A desktop that runs an X server beside the compositor: the picture comes
// up on X.
TEST_P(OnWeston, AnXDisplayBesideItShowsThePicture) {
    const XTools x_tools;
    if (const std::string missing = x_tools.missing(); !missing.empty())
        GTEST_SKIP() << "X tests cannot run here: " << missing;
    XServer x(x_tools, 640, 480, scratch_dir);
    std::vector<std::string> env = weston->environment();
    env.push_back("DISPLAY=" + x.display());
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    Process testpat({{GetParam()}, env, "/dev/null", scratch_dir + "/stderr.txt"});
    EXPECT_TRUE(eventually(
        [&] { return shows_menu_of(x.screenshot(), 0, picture_area(x.screen())); }, kStartDeadline))
        << read_file(scratch_dir + "/stderr.txt");
    x.type({"Escape"});
    EXPECT_TRUE(ends_as(testpat, Ending::exit(0), "Esc at the menu"));
}

INSTANTIATE_TEST_SUITE_P(Deliverables, OnWeston, ::testing::ValuesIn(deliverables()),
                         deliverable_name);

// No compositor where the environment points: libwayland's own complaint
// ("error: XDG_RUNTIME_DIR is invalid or not set in the environment.")
// is not a second line, and the one line says why.
class WithoutACompositor : public ::testing::TestWithParam<std::string> {
  protected:
    ScratchDir scratch{"testpat-e2e"};
    const std::string& scratch_dir = scratch.path();
};

TEST_P(WithoutACompositor, WhereTheEnvironmentPointsOneLineSaysWhy) {
    const std::string runtime = "XDG_RUNTIME_DIR=" + scratch_dir;
    const struct {
        std::vector<std::string> environment;
        std::vector<std::string> arguments;
        std::string reason;
    } cases[] = {
        {{"WAYLAND_DISPLAY=wl-nonexistent"},
         {},
         "wayland on wl-nonexistent (XDG_RUNTIME_DIR is invalid or not set in the environment)"},
        {{"WAYLAND_DISPLAY=wl-nonexistent", runtime},
         {},
         "wayland on wl-nonexistent (no compositor there)"},
        {{runtime},
         {"--video-driver", "wayland"},
         "(tried wayland on wayland-0 (no compositor there))"},
        {{"WAYLAND_DISPLAY=wl-nonexistent", runtime}, {"--video-driver", "x11"}, "(tried x11)"},
        {{"SDL_VIDEODRIVER=wayland,x11", "DISPLAY=:999", runtime},
         {},
         "(tried wayland on wayland-0 (no compositor there), x11 on :999)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        std::vector<std::string> env = c.environment;
        env.push_back("PATH=/usr/bin:/bin");
        expect_one_line_and_failure(GetParam(), env, scratch_dir + "/stderr.txt", c.reason,
                                    c.arguments);
    }
}

INSTANTIATE_TEST_SUITE_P(Deliverables, WithoutACompositor, ::testing::ValuesIn(deliverables()),
                         deliverable_name);

using FaultsOnSway = TestpatOnSway;

TEST_P(FaultsOnSway, AGlobalSdlNeedsTakenAwayGivesOneLineNamingIt) {
    for (const std::string hidden :
         {"wl_compositor", "wl_shm", "xdg_wm_base", "wl_seat", "wl_output"}) {
        SCOPED_TRACE(hidden);
        const FilteredCompositor filtered(*sway, {hidden}, scratch("filter.log"));
        const std::string name = filtered.environment().back().substr(16);  // WAYLAND_DISPLAY=
        expect_one_line_and_failure(GetParam(), filtered.environment(), scratch("stderr.txt"),
                                    "wayland on " + name + " without " + hidden);
    }
}

// The keyboard typed on last is unplugged, another stays: until a key is
// typed the seat has no keymap for a new client's keyboard.
TEST_P(FaultsOnSway, AKeyboardWithoutAKeymapGivesOneLineUntilAKeyIsTyped) {
    {
        InputDevices unplugged(sway->environment(), scratch("unplugged-input.log"));
        unplugged.type({"Shift_L"});
    }
    expect_one_line_and_failure(GetParam(), sway->environment(), scratch("stderr.txt"),
                                "whose keyboard has no keymap until a key is typed");
    sway->type({"Shift_L"});
    std::unique_ptr<Process> testpat;
    ASSERT_EQ(start_at_the_menu(testpat), "");
    sway->type({"Escape"});
    EXPECT_TRUE(ends_as(*testpat, Ending::exit(0), "Esc at the menu"));
}

INSTANTIATE_TEST_SUITE_P(Deliverables, FaultsOnSway, ::testing::ValuesIn(deliverables()),
                         deliverable_name);

}  // namespace
}  // namespace testpat::e2e
