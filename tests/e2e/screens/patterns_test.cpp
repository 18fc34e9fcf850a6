// The seven patterns of both deliverables, each reached through the menu
// with Down and Enter, checked against their documented pictures, their
// colour keys tried, and Esc back to the menu with the entry still
// highlighted.
#include <algorithm>

#include "testpat_on_xvfb.h"

namespace testpat::e2e {
namespace {

using Patterns = TestpatOnXvfb;

// A key and how it steps the figure (or line) colour and the background.
struct ColourKey {
    const char* key;
    int figure_step;
    int background_step;
};

TEST_P(Patterns, LissajousFiguresAnimateAndTakeTheirColourKeys) {
    const ColourKey keys[] = {
        {"Prior", 1, 0},      {"ctrl+Prior", 0, 1}, {"Next", -1, 0},
        {"ctrl+Next", 0, -1}, {"Next", -1, 0},  // colour 1: PgDn from 2
    };
    std::unique_ptr<Process> testpat;
    ASSERT_EQ(start_at_the_menu(testpat), "");
    for (const int pattern : {1, 2}) {
        SCOPED_TRACE("Lissajous pattern " + std::to_string(pattern));
        open_entry(pattern, pattern - 1);
        ASSERT_EQ(await(lissajous(pattern, 2, 0)), "");
        const Rect box = possibly_showing(kMode350, lissajous_bounds(pattern));
        EXPECT_EQ(await_change(lissajous(pattern, 2, 0), box), "") << "the figure stands still";
        int figure = 2;
        int background = 0;
        for (const ColourKey& key : keys) {
            SCOPED_TRACE(key.key);
            x->type({key.key});
            figure = (figure + key.figure_step) & 15;
            background = (background + key.background_step) & 15;
            ASSERT_EQ(await(lissajous(pattern, figure, background)), "");
        }
        x->type({"Escape"});
        ASSERT_EQ(await(menu(pattern)), "");
    }
    expect_esc_ends_the_run(*testpat);
}

TEST_P(Patterns, ColourBarChartsShowTheirPicturesUntilAKey) {
    std::unique_ptr<Process> testpat;
    ASSERT_EQ(start_at_the_menu(testpat), "");
    open_entry(3);
    ASSERT_EQ(await(colour_bars_1()), "");
    x->type({"Escape"});
    ASSERT_EQ(await(menu(3)), "");
    open_entry(4, 3);
    ASSERT_EQ(await(colour_bars_2()), "");
    x->type({"Escape"});
    ASSERT_EQ(await(menu(4)), "");
    expect_esc_ends_the_run(*testpat);
}

TEST_P(Patterns, CrosshatchAndDotGridTakeTheirColourKeys) {
    struct Grid {
        int entry;
        int first_colour;
        Picture (*picture)(int colour, int background);
    };
    const Grid grids[] = {
        {5, 2, [](int line, int background) { return crosshatch(line, background); }},
        {6, 15, dot_grid},
    };
    const ColourKey keys[] = {
        {"Up", 1, 0}, {"Prior", 0, 1}, {"Down", -1, 0}, {"Down", -1, 0}, {"Next", 0, -1},
    };
    std::unique_ptr<Process> testpat;
    ASSERT_EQ(start_at_the_menu(testpat), "");
    int selected = 0;
    for (const Grid& grid : grids) {
        SCOPED_TRACE("entry " + std::to_string(grid.entry));
        open_entry(grid.entry, selected);
        selected = grid.entry;
        int colour = grid.first_colour;
        int background = 0;
        ASSERT_EQ(await(grid.picture(colour, background)), "");
        for (const ColourKey& key : keys) {
            SCOPED_TRACE(key.key);
            x->type({key.key});
            colour = (colour + key.figure_step) & 15;
            background = (background + key.background_step) & 15;
            ASSERT_EQ(await(grid.picture(colour, background)), "");
        }
        x->type({"Escape"});
        ASSERT_EQ(await(menu(grid.entry)), "");
    }
    expect_esc_ends_the_run(*testpat);
}

// Counts of each picture index among screenshots, -1 for none of them.
int count_of(const std::vector<int>& seen, int index) {
    return static_cast<int>(std::count(seen.begin(), seen.end(), index));
}

TEST_P(Patterns, HvTestAlternatesItsPicturesAndPgUpChangesTheDarkBackground) {
    std::unique_ptr<Process> testpat;
    ASSERT_EQ(start_at_the_menu(testpat), "");
    open_entry(7);
    // Each picture shows for 21 frames, in turn; before the first the
    // screen is black. Watched until each has shown twice.
    ASSERT_GE(await_any({hv_dark(2, 0), hv_bright()}), 0)
        << "no HV test picture: " << report_mismatch(screen, hv_dark(2, 0));
    // A screenshot that is neither, against both.
    const auto neither = [this](const Picture& dark) {
        return report_mismatch(unmatched, dark) + "; " + report_mismatch(unmatched, hv_bright());
    };
    std::vector<int> seen = watch({hv_dark(2, 0), hv_bright()});
    EXPECT_GT(count_of(seen, 0), 0) << "the dark picture never showed";
    EXPECT_GT(count_of(seen, 1), 0) << "the bright picture never showed";
    EXPECT_EQ(count_of(seen, -1), 0)
        << "screenshots that are neither picture: " << neither(hv_dark(2, 0));

    // PgUp during the bright half turns its background blue until the next
    // bright picture; from the next dark picture on the cycle is clean again.
    x->type({"Prior"});
    ASSERT_EQ(await(hv_dark(2, 1)), "");
    seen = watch({hv_dark(2, 1), hv_bright()});
    EXPECT_GT(count_of(seen, 0), 0) << "the dark picture on blue never showed again";
    EXPECT_GT(count_of(seen, 1), 0) << "the bright picture never showed";
    EXPECT_EQ(count_of(seen, -1), 0)
        << "screenshots that are neither picture: " << neither(hv_dark(2, 1));

    x->type({"Escape"});
    ASSERT_EQ(await(menu(7)), "");
    expect_esc_ends_the_run(*testpat);
}

INSTANTIATE_TEST_SUITE_P(Deliverables, Patterns, ::testing::ValuesIn(deliverables()),
                         deliverable_name);

}  // namespace
}  // namespace testpat::e2e
