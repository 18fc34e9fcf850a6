// Where the real testpat starts when the command line says: on the second
// of two monitors, in a window, or both; a display that is not there is
// refused in one line. No window manager.
#include <algorithm>

#include "screens.h"
#include "two_displays.h"

namespace testpat::e2e {
namespace {

using namespace std::chrono_literals;

using StartOptions = OnTwoDisplays;

TEST_F(StartOptions, EachStartsWhereItSaysWithTheMenuThere) {
    const struct {
        std::vector<std::string> arguments;
        Geometry window;
        bool full_screen;
    } cases[] = {
        {{"--display", "2"}, right(), true},
        {{"--display=1"}, left(), true},
        {{"--window"}, window_on(left()), false},
        {{"--window", "--display", "2"}, window_on(right()), false},
        // "--" ends the options.
        {{"--display", "2", "--"}, right(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back());
        TestpatRun testpat(*x, scratch("stderr.txt"), c.arguments);
        EXPECT_TRUE(testpat.wait_for_geometry(c.window)) << testpat.stderr_text();
        EXPECT_TRUE(testpat.wait_for_screen([&](const Screenshot& s) {
            return shows_menu_of(s, 0, picture_area(c.window)) && black_around(s, c.window);
        })) << testpat.stderr_text();
        // Full screen hides the pointer over the picture; a window keeps it.
        x->xdotool({"mousemove", std::to_string(c.window.x + c.window.width / 2),
                    std::to_string(c.window.y + c.window.height / 2)});
        EXPECT_EQ(x->pointer_invisible(), c.full_screen);
        // Alt+Enter goes between the two on the same display.
        x->type({"alt+Return"});
        const Geometry display = c.window.x < right().x ? left() : right();
        const Geometry other = c.full_screen ? window_on(display) : display;
        EXPECT_TRUE(testpat.wait_for_geometry(other));
        x->type({"Escape"});
        EXPECT_TRUE(ends_as(testpat.process(), Ending::exit(0), "Esc"));
        EXPECT_EQ(testpat.stderr_text(), "");
    }
}

// However large the number, even beyond any int.
TEST_F(StartOptions, ADisplayThatIsNotThereIsRefusedInOneLine) {
    for (const char* number : {"3", "2147483647", "2147483648", "99999999999"}) {
        SCOPED_TRACE(number);
        TestpatRun testpat(*x, scratch("stderr.txt"), {"--display", number});
        EXPECT_TRUE(
            ends_as(testpat.process(), Ending::exit(1), "starting on a display that is not there"));
        EXPECT_EQ(testpat.stderr_text(),
                  "testpat: there is no display " + std::string(number) + " (2 are connected)\n");
        EXPECT_EQ(x->top_level_windows().size(), 0u);
    }
}

}  // namespace
}  // namespace testpat::e2e
