// The picture over the monitor's whole picture area at every display size,
// as the real testpat shows it full screen on X without a window manager:
// the crosshatch's frame on the edges of the 4:3 area, the HV test's bright
// picture over all of it, the menu's characters whole (eight-dot cells
// where the area is narrower than 720), every line and dot of the grids
// kept on a display smaller than the picture, and Alt+S stepping through
// the presentations without the program noticing.
#include <algorithm>
#include <map>
#include <ostream>
#include <string>

#include "screens.h"
#include "support/menu_page.h"
#include "two_displays.h"
#include "vga/font8x16.h"

namespace testpat::e2e {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t kWhite = 0xffffff;
constexpr uint32_t kBlue = 0x0000aa;

struct ScreenSize {
    int width;
    int height;
    friend void PrintTo(const ScreenSize& size, std::ostream* out) {
        *out << size.width << "x" << size.height;
    }
};
std::string size_name(const ::testing::TestParamInfo<ScreenSize>& size) {
    return std::to_string(size.param.width) + "x" + std::to_string(size.param.height);
}

class OnAScreenOf : public OnXvfb, public ::testing::WithParamInterface<ScreenSize> {
  protected:
    std::unique_ptr<XServer> start_server() override {
        return std::make_unique<XServer>(tools, GetParam().width, GetParam().height, scratch_dir());
    }
    void SetUp() override {
        OnXvfb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        area = picture_area(x->screen());
        testpat = std::make_unique<TestpatRun>(*x, scratch("stderr.txt"));
    }
    void end_with_status_zero() {
        x->type({"Escape"});
        EXPECT_TRUE(ends_as(testpat->process(), Ending::exit(0), "Esc"));
    }

    Geometry area;
    std::unique_ptr<TestpatRun> testpat;
};

// The character text cell (column, row), from 1, shows on the screen: its
// eight glyph columns read back against the font, the cell's own colour
// taken as the one most of it has. '?' when it matches no glyph.
char character_at(const Screenshot& shot, Geometry area, int column, int row) {
    const int cell_width = area.width >= 720 ? 9 : 8;
    const int source_width = 80 * cell_width;
    std::map<uint32_t, int> counts;
    uint32_t pixel[16][8];
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int sx = (column - 1) * cell_width + x;
            const int sy = (row - 1) * 16 + y;
            pixel[y][x] = shot.at(area.x + first_showing(sx, source_width, area.width),
                                  area.y + first_showing(sy, 400, area.height));
            ++counts[pixel[y][x]];
        }
    }
    const uint32_t paper = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                               return a.second < b.second;
                           })->first;
    for (int c = 0; c < 256; ++c) {
        bool same = true;
        for (int y = 0; y < 16 && same; ++y) {
            const uint8_t bits = platform::vga::kFont8x16[c * 16 + y];
            for (int x = 0; x < 8 && same; ++x)
                same = ((bits >> (7 - x)) & 1) == (pixel[y][x] != paper);
        }
        if (same) return c == 0 ? ' ' : static_cast<char>(c);
    }
    return '?';
}

std::string text_at(const Screenshot& shot, Geometry area, int column, int row, size_t length) {
    std::string text;
    for (size_t i = 0; i < length; ++i)
        text += character_at(shot, area, column + static_cast<int>(i), row);
    return text;
}

// Each edge of the area, one pixel wide.
bool frame_on_the_edges(const Screenshot& s, Geometry a, uint32_t colour) {
    return all_of_colour(s, {a.x, a.y, a.width, 1}, colour) &&
           all_of_colour(s, {a.x, a.y + a.height - 1, a.width, 1}, colour) &&
           all_of_colour(s, {a.x, a.y, 1, a.height}, colour) &&
           all_of_colour(s, {a.x + a.width - 1, a.y, 1, a.height}, colour);
}

using FillsTheArea = OnAScreenOf;

TEST_P(FillsTheArea, MenuCrosshatchAndHvTestCoverTheFourByThreeArea) {
    using namespace testpat::testing;
    ASSERT_TRUE(testpat->wait_for_screen([&](const Screenshot& s) {
        return shows_menu_of(s, 0, area) && black_around(s, area);
    })) << testpat->stderr_text();
    // Every character of the menu, whole.
    const Screenshot& menu = testpat->last;
    EXPECT_EQ(text_at(menu, area, 3, 2, kTitle.size()), kTitle);
    EXPECT_EQ(text_at(menu, area, 3, 3, kNotice.size()), kNotice);
    for (const MenuEntry& entry : kEntries)
        EXPECT_EQ(text_at(menu, area, 3, entry.row, entry.text.size()), entry.text);
    EXPECT_EQ(text_at(menu, area, 3, 21, kNavigate.size()), kNavigate);
    EXPECT_EQ(text_at(menu, area, 3, 22, kSelect.size()), kSelect);
    EXPECT_EQ(text_at(menu, area, 3, 24, kHelp.size()), kHelp);
    EXPECT_EQ(text_at(menu, area, 1, 25, 80), std::string(80, ' '));

    // The crosshatch, entry 5: its white frame on the area's edges.
    x->type({"Down", "Down", "Down", "Down", "Down", "Return"});
    EXPECT_TRUE(testpat->wait_for_screen([&](const Screenshot& s) {
        return frame_on_the_edges(s, area, kWhite) && black_around(s, area);
    })) << "no white frame on the edges of "
        << area.width << "x" << area.height;

    // The HV test, entry 7: its bright picture, white inside a blue frame,
    // from edge to edge of the area.
    x->type({"Escape", "Down", "Down", "Return"});
    EXPECT_TRUE(testpat->wait_for_screen([&](const Screenshot& s) {
        const auto colours = colours_in(s, area);
        return frame_on_the_edges(s, area, kBlue) && colours.size() == 2 &&
               colours.at(kWhite) > colours.at(kBlue) && black_around(s, area);
    })) << "the bright picture does not cover the area";
    x->type({"Escape"});
    end_with_status_zero();
}

INSTANTIATE_TEST_SUITE_P(Screens, FillsTheArea,
                         ::testing::Values(ScreenSize{640, 480}, ScreenSize{1024, 768},
                                           ScreenSize{1920, 1080}),
                         size_name);

// Runs of columns (or rows) of the area most of whose pixels are not the
// background: the lines seen across (or down) it.
int lines_seen(const Screenshot& s, Geometry a, bool vertical, uint32_t background) {
    int lines = 0;
    bool in_line = false;
    const int count = vertical ? a.width : a.height;
    const int length = vertical ? a.height : a.width;
    for (int i = 0; i < count; ++i) {
        int lit = 0;
        for (int j = 0; j < length; ++j) {
            const uint32_t p = vertical ? s.at(a.x + i, a.y + j) : s.at(a.x + j, a.y + i);
            lit += p != background;
        }
        const bool line = lit > length * 3 / 4;
        if (line && !in_line) ++lines;
        in_line = line;
    }
    return lines;
}

// Groups of touching pixels of `colour`.
int blobs_of(const Screenshot& s, Geometry a, uint32_t colour) {
    std::vector<bool> seen(static_cast<size_t>(a.width) * a.height, false);
    int blobs = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (seen[y * a.width + x] || s.at(a.x + x, a.y + y) != colour) continue;
            ++blobs;
            std::vector<std::pair<int, int>> todo = {{x, y}};
            seen[y * a.width + x] = true;
            while (!todo.empty()) {
                const auto [u, v] = todo.back();
                todo.pop_back();
                for (const auto& [du, dv] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nu = u + du;
                    const int nv = v + dv;
                    if (nu < 0 || nv < 0 || nu >= a.width || nv >= a.height) continue;
                    if (seen[nv * a.width + nu] || s.at(a.x + nu, a.y + nv) != colour) continue;
                    seen[nv * a.width + nu] = true;
                    todo.push_back({nu, nv});
                }
            }
        }
    }
    return blobs;
}

using SmallerThanThePicture = OnAScreenOf;

TEST_P(SmallerThanThePicture, EveryLineAndDotOfTheGridsStays) {
    ASSERT_TRUE(testpat->wait_for_screen([&](const Screenshot& s) {
        return colours_in(s, area).contains(kGreen) && black_around(s, area);
    })) << testpat->stderr_text();
    // The crosshatch: 15 green lines across and 11 down inside the frame.
    x->type({"Down", "Down", "Down", "Down", "Down", "Return"});
    EXPECT_TRUE(testpat->wait_for_screen([&](const Screenshot& s) {
        return frame_on_the_edges(s, area, kWhite) && lines_seen(s, area, true, kBlack) == 17 &&
               lines_seen(s, area, false, kBlack) == 13;
    })) << "vertical lines "
        << lines_seen(testpat->last, area, true, kBlack) << ", horizontal "
        << lines_seen(testpat->last, area, false, kBlack);
    // The dot grid: 17 by 13 white dots, each on its own.
    x->type({"Escape", "Down", "Return"});
    EXPECT_TRUE(testpat->wait_for_screen([&](const Screenshot& s) {
        return blobs_of(s, area, kWhite) == 17 * 13;
    })) << blobs_of(testpat->last, area, kWhite)
        << " dots";
    x->type({"Escape"});
    end_with_status_zero();
}

INSTANTIATE_TEST_SUITE_P(Screens, SmallerThanThePicture,
                         ::testing::Values(ScreenSize{480, 320}, ScreenSize{320, 240}), size_name);

class HostKey : public OnAScreenOf {
  protected:
    // The largest whole multiple of 640x480 on the screen, centred.
    Geometry integer_area() const {
        const Geometry screen = x->screen();
        return {screen.x + (screen.width - 1280) / 2, screen.y + (screen.height - 960) / 2, 1280,
                960};
    }
    // Whether the menu, `row` highlighted, comes to fill `where`, black
    // around it.
    bool shows_menu(int row, Geometry where) {
        return testpat->wait_for_screen([&](const Screenshot& s) {
            return shows_menu_of(s, row, where) && black_around(s, where);
        });
    }
};

// Alt+S: fill, integer, stretch, and fill again; the menu's highlight and
// the keys after it are as the program had them.
TEST_P(HostKey, AltSStepsThroughThePresentationsAndTheProgramNeverSeesIt) {
    const Geometry screen = x->screen();
    const Geometry integer = integer_area();
    ASSERT_TRUE(shows_menu(0, area)) << testpat->stderr_text();
    x->type({"Down"});
    ASSERT_TRUE(shows_menu(1, area));
    x->type({"alt+s"});
    EXPECT_TRUE(shows_menu(1, integer)) << "no integer presentation";
    x->type({"alt+s"});
    EXPECT_TRUE(shows_menu(1, screen)) << "no stretched presentation";
    x->type({"alt+s", "Up"});
    EXPECT_TRUE(shows_menu(0, area)) << "not back to fill, or the key was lost";
    end_with_status_zero();
}

// Keys are read by position: on a Dvorak layout Alt+S is the key labelled
// O, where S is on a US keyboard, and the key labelled S is the US
// semicolon, which is no host key.
TEST_P(HostKey, AltSIsTheKeyInThePlaceOfSOnAUsKeyboard) {
    const std::string setxkbmap = find_on_path("setxkbmap");
    if (setxkbmap.empty()) GTEST_SKIP() << "setxkbmap not installed";
    const Geometry integer = integer_area();
    ASSERT_TRUE(shows_menu(0, area)) << testpat->stderr_text();
    const auto set = run_tool({setxkbmap, "-layout", "us", "-variant", "dvorak"}, x->environment());
    ASSERT_TRUE(set && set->exited() && set->code() == 0) << "setxkbmap failed";
    // xdotool types a letter with the key that gives it in the layout now.
    x->type({"alt+o"});
    EXPECT_TRUE(shows_menu(0, integer)) << "Alt and the key labelled O did not step";
    x->type({"alt+s", "Down"});
    EXPECT_TRUE(shows_menu(1, integer)) << "Alt and the key labelled S stepped, or Down was lost";
    end_with_status_zero();
}

INSTANTIATE_TEST_SUITE_P(Screens, HostKey, ::testing::Values(ScreenSize{1920, 1080}), size_name);

}  // namespace
}  // namespace testpat::e2e
