// The crosshatch and the dot grid: their pictures, the colour keys, a full
// redraw for every key, and keys no one should type.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "grid_pictures.h"
#include "mtable.h"
#include "support/image.h"
#include "support/session.h"
#include "support/shown_colours.h"

namespace testpat::testing {
namespace {

Image white_framed_crosshatch(uint8_t line) {
    return crosshatch(line, 15);
}

struct Grid {
    const char* name;
    void (*routine)();
    int menu_entry;
    Image (*picture)(uint8_t colour);
    uint8_t first_colour;
    uint64_t lines_per_picture, pixels_per_picture;
};
const std::array<Grid, 2> kGrids = {{
    {"crosshatch", chatch, 5, white_framed_crosshatch, 2, 28 + 4, 0},
    {"dot grid", dots, 6, dot_grid, 15, 0, 221},
}};

TEST(Grids, FirstPicture) {
    for (const Grid& grid : kGrids) {
        Session s;
        s.host.close_at(5);
        EXPECT_EQ(s.run_routine(grid.routine).reason, EndReason::PowerOff) << grid.name;
        EXPECT_EQ(first_difference(grid.picture(grid.first_colour), Image::visible(s.adapter())),
                  "")
            << grid.name;
        EXPECT_EQ(shown_colours_difference(s.adapter().palette), "") << grid.name;
    }
}

// The dots as the program puts them on the screen: 13 rows of 17, the
// first in the top left corner, 39 pixels apart both ways, none on the
// right or the bottom edge.
TEST(Grids, DotGridGeometry) {
    Session s;
    s.host.close_at(5);
    EXPECT_EQ(s.run_routine(dots).reason, EndReason::PowerOff);
    const Image shown = Image::visible(s.adapter());
    int count = 0;
    std::set<int> columns, rows;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.at(x, y) != 0) {
                ++count;
                columns.insert(x);
                rows.insert(y);
            }
    EXPECT_EQ(count, 13 * 17);
    EXPECT_EQ(columns.size(), 17u);
    EXPECT_EQ(rows.size(), 13u);
    for (const std::set<int>* lines : {&columns, &rows}) {
        int expected = 0;
        for (const int at : *lines) {
            EXPECT_EQ(at, expected);
            expected += 39;
        }
    }
    EXPECT_EQ(*columns.rbegin(), 624);  // none on the right edge
    EXPECT_EQ(*rows.rbegin(), 468);     // nor on the bottom one
}

// Up and Down step the line or dot colour, PgUp and PgDn the background,
// all masked to 0-15; capitals H, P, I, Q are the same codes.
TEST(Grids, ColourKeys) {
    struct Case {
        const char* name;
        std::vector<BiosKey> keys;
        int line_step, background;
    };
    const BiosKey up = keys::kUp, down = keys::kDown, pgup = keys::kPageUp, pgdn = keys::kPageDown;
    const std::vector<Case> cases = {
        {"up", {up}, +1, 0},
        {"down twice", {down, down}, -2, 0},
        {"down three times wraps", {down, down, down}, -3, 0},
        {"up sixteen times comes round", std::vector<BiosKey>(16, up), 0, 0},
        {"page up", {pgup, pgup}, 0, 2},
        {"page down wraps", {pgdn}, 0, 15},
        {"page up from 15 wraps", {pgdn, pgup, pgup}, 0, 1},
        {"capitals",
         {keys::character('H'), keys::character('H'), keys::character('P'), keys::character('I'),
          keys::character('Q'), keys::character('Q')},
         +1,
         15},
        {"other keys change no colour",
         {keys::kCtrlPageUp, keys::kCtrlPageDown, keys::kLeft, keys::kRight, keys::kF1,
          keys::character('h'), keys::character('i'), keys::kCtrlC, BiosKey{0, 0}},
         0,
         0},
    };
    for (const Grid& grid : kGrids) {
        for (const Case& c : cases) {
            Session s;
            s.host.type_from(1, c.keys);
            s.host.close_at(c.keys.size() + 3);
            EXPECT_EQ(s.run_routine(grid.routine).reason, EndReason::PowerOff);
            const auto line = static_cast<uint8_t>((grid.first_colour + c.line_step) & 15);
            EXPECT_EQ(first_difference(grid.picture(line), Image::visible(s.adapter())), "")
                << grid.name << ": " << c.name;
            EXPECT_EQ(shown_colours_difference(s.adapter().palette, c.background), "")
                << grid.name << ": " << c.name;
        }
    }
}

// Every key read clears the screen and draws the whole picture again, the
// keys that leave included; an extended key is one key.
TEST(Grids, EveryKeyRedrawsThePicture) {
    for (const Grid& grid : kGrids) {
        for (const BiosKey last : {keys::kEnter, keys::kEscape, BiosKey{27, 0}, BiosKey{13, 0}}) {
            Session s;
            const std::vector<BiosKey> script = {keys::kUp,     keys::character('x'),
                                                 keys::kLeft,   keys::kCtrlPageDown,
                                                 keys::kPageUp, last};
            s.host.type_from(1, script);
            EXPECT_EQ(s.run_routine(grid.routine).reason, EndReason::Returned) << grid.name;
            EXPECT_EQ(s.adapter().mode(), platform::vga::Mode::Text80x25);
            const auto& counters = s.machine.graphics().counters;
            const uint64_t pictures = 1 + script.size();
            EXPECT_EQ(counters.clears, pictures) << grid.name;
            EXPECT_EQ(counters.lines, pictures * grid.lines_per_picture) << grid.name;
            EXPECT_EQ(counters.pixels, pictures * grid.pixels_per_picture) << grid.name;
        }
    }
}

TEST(Grids, SecondVisitStartsFromTheFirstColours) {
    for (const Grid& grid : kGrids) {
        Session s;
        uint64_t frame = s.host.type_from(1, std::vector(grid.menu_entry, keys::kDown));
        frame = s.host.type_from(
            frame, {keys::kEnter, keys::kUp, keys::kPageUp, keys::kEscape, keys::kEnter});
        s.host.close_at(frame + 3);
        EXPECT_EQ(s.run().reason, EndReason::PowerOff);
        EXPECT_EQ(first_difference(grid.picture(grid.first_colour), Image::visible(s.adapter())),
                  "")
            << grid.name;
        EXPECT_EQ(shown_colours_difference(s.adapter().palette), "") << grid.name;
    }
}

// A burst of keys in one moment: the keyboard keeps fifteen, the pattern
// takes one per frame, and the colours wrap as often as needed.
TEST(Grids, KeyFloods) {
    for (const Grid& grid : kGrids) {
        Session s;
        for (int n = 0; n < 40; ++n)
            s.host.type_at(2, keys::kUp);
        for (int n = 0; n < 40; ++n)
            s.host.type_at(30, keys::kPageDown);
        s.host.close_at(60);
        EXPECT_EQ(s.run_routine(grid.routine).reason, EndReason::PowerOff);
        const auto line = static_cast<uint8_t>((grid.first_colour + 15) & 15);
        EXPECT_EQ(first_difference(grid.picture(line), Image::visible(s.adapter())), "")
            << grid.name;
        EXPECT_EQ(shown_colours_difference(s.adapter().palette, (0 - 15) & 15), "") << grid.name;
        EXPECT_EQ(s.machine.graphics().counters.clears, 1u + 30u) << grid.name;
    }
}

// Every code there is, plain and extended, one a frame: after each key the
// display shows the grid in the colours the key table gives, and Esc still
// leaves at the end.
TEST(Grids, EveryKeyCode) {
    std::vector<BiosKey> script;
    for (int code = 0; code < 256; ++code) {
        if (code == 13 || code == 27) continue;
        if (code != 0) script.push_back(BiosKey{0, static_cast<uint8_t>(code)});
        script.push_back(BiosKey{static_cast<uint8_t>(code), 0});
    }
    for (const Grid& grid : kGrids) {
        std::vector<Image> pictures;
        for (int c = 0; c < 16; ++c)
            pictures.push_back(grid.picture(static_cast<uint8_t>(c)));

        // The colours after each key, from the key table.
        std::vector<std::pair<int, int>> colours;
        int line = grid.first_colour, background = 0;
        for (const BiosKey key : script) {
            const int code = key.character != 0 ? key.character : key.scan;
            if (code == 72) line = (line + 1) & 15;
            if (code == 80) line = (line + 15) & 15;
            if (code == 73) background = (background + 1) & 15;
            if (code == 81) background = (background + 15) & 15;
            colours.push_back({line, background});
        }

        Session s;
        s.host.type_from(1, script);
        s.host.type_at(script.size() + 2, keys::kEscape);
        // The key typed at frame f is read in the pass that frame begins;
        // its picture is on the display from the next frame.
        int mismatches = 0;
        std::string first_mismatch;
        s.host.observe([&](uint64_t frame, const platform::host::PresentRequest&) {
            if (frame < 2 || frame > script.size() + 1) return;
            const auto [l, b] = colours[frame - 2];
            const Image shown = Image::visible(s.adapter());
            const std::string colours_shown = shown_colours_difference(s.adapter().palette, b);
            if (shown == pictures[l] && colours_shown.empty()) return;
            if (mismatches++ > 0) return;
            first_mismatch = "frame " + std::to_string(frame) + ": ";
            if (shown == pictures[l])
                first_mismatch += colours_shown;
            else
                first_mismatch += first_difference(pictures[l], shown);
        });
        EXPECT_EQ(s.run_routine(grid.routine).reason, EndReason::Returned) << grid.name;
        EXPECT_EQ(mismatches, 0) << grid.name << ": first at " << first_mismatch;
        EXPECT_EQ(s.machine.graphics().counters.clears, 1 + script.size() + 1) << grid.name;
    }
}

}  // namespace
}  // namespace testpat::testing
