/*
 * Builds the expected look of testpat's screens as lists of coloured areas, from geometry written
 * out here and from the tables of menu and help text. Text screens go through add_line and
 * add_blank_rows, which turn character cells into screen pixels of the area given; the patterns
 * state their coordinates directly, in 640x480 pixels or, for the Lissajous figures, in 640x350
 * ones scaled up. Colour numbers are resolved to RGB before an area stores them. The lists at the
 * end pair the pictures with the keys that lead to them from a menu with entry 0 highlighted.
 */
#include "screens.h"

#include <string_view>
#include <utility>

#include "support/help_page.h"
#include "support/menu_page.h"

namespace testpat::e2e {
namespace {

constexpr uint32_t kRgbBlack = kPalette[0];
constexpr uint32_t kRgbGreen = kPalette[2];
constexpr uint32_t kRgbLightGrey = kPalette[7];
constexpr uint32_t kRgbWhite = kPalette[15];

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;

// One line of text on the text screen shown in `area`: the cells before and
// after it black, its own cells `ink` on `background`.
void add_line(Picture& picture, Geometry area, const std::string& what, int column, int row,
              int length, uint32_t ink, uint32_t background) {
    // The two guards skip a side that has no cells, at column 1 or column 80. The rest of the row
    // is claimed as black, so a row can carry only one line. Screen pixels that straddle two rows
    // belong to no area: at 480 screen rows, row 1 ends at 18 and row 2 starts at 20, leaving 19
    // unchecked.
    if (column > 1)
        picture.areas.push_back(
            solid(what + ", cells before it",
                  surely_showing(kTextMode, text_cells(1, column - 1, row), area), kRgbBlack));
    const int last = column + length - 1;
    picture.areas.push_back(inked(
        what, surely_showing(kTextMode, text_cells(column, last, row), area), background, ink));
    if (last < kTextColumns)
        picture.areas.push_back(solid(
            what + ", cells after it",
            surely_showing(kTextMode, text_cells(last + 1, kTextColumns, row), area), kRgbBlack));
}

void add_blank_rows(Picture& picture, Geometry area, const std::vector<int>& rows) {
    for (const int row : rows)
        picture.areas.push_back(solid("blank row " + std::to_string(row),
                                      surely_showing(kTextMode, text_rows(row, row), area),
                                      kRgbBlack));
}

using testpat::testing::kEntries;

// The lines standard output puts on the menu, in the console's own light
// grey; the maker's notice is one line of 64 characters.
struct PrintedLine {
    // Rows count from 1, and the length is in character cells; menu() starts each of these lines
    // at column 3.
    int row;
    int length;
    std::string_view what;
};
constexpr PrintedLine kPrinted[] = {
    {2, static_cast<int>(testpat::testing::kTitle.size()), "title"},
    {3, 64, "maker's notice"},
    {21, static_cast<int>(testpat::testing::kNavigate.size()), "navigation line"},
    {22, static_cast<int>(testpat::testing::kSelect.size()), "selection line"},
    {24, static_cast<int>(testpat::testing::kHelp.size()), "help line"},
};

using testpat::testing::HelpLine;
using testpat::testing::kHelpLines;

// Pixels of colour number 0 show whatever colour the background is set to.
uint32_t shown(int colour, int background) {
    // Both arguments index the sixteen-colour palette unchecked, so they must be 0 to 15. For
    // example, shown(0, 4) gives colour 4, and shown(2, 4) gives colour 2.
    return kPalette[colour == 0 ? background : colour];
}

// A 640x480 rectangle, shown pixel for pixel.
Rect pixels(int left, int top, int right, int bottom) {
    // Mode and screen are the same size here, so the scaling divides out exactly and the edges
    // come back unchanged, both included.
    return surely_showing(kMode480, {left, top, right, bottom});
}

}  // namespace

int menu_row(int entry) {
    return kEntries[entry].row;
}

Picture menu(int highlighted_entry, bool printed_lines_shown, Geometry area) {
    Picture picture{"menu with entry " + std::to_string(highlighted_entry) + " highlighted", {}};
    for (int entry = 0; entry < 8; ++entry) {
        // Highlighting swaps ink and background for the entry's own cells only; the cells before
        // and after it stay black. An index outside 0 to 7 gives a menu with nothing highlighted.
        const bool highlighted = entry == highlighted_entry;
        add_line(picture, area, "entry " + std::to_string(entry), 3, kEntries[entry].row,
                 static_cast<int>(kEntries[entry].text.size()), highlighted ? kRgbBlack : kRgbGreen,
                 highlighted ? kRgbGreen : kRgbBlack);
    }
    // When the printed lines are not expected, their rows are checked as blank instead of being
    // left out, so stray text there still counts as a mismatch.
    for (const PrintedLine& line : kPrinted) {
        if (printed_lines_shown)
            add_line(picture, area, std::string(line.what), 3, line.row, line.length, kRgbLightGrey,
                     kRgbBlack);
        else
            add_blank_rows(picture, area, {line.row});
    }
    // With the five printed rows, this list leaves rows 6 and 8 to 14 for the eight entries. It is
    // not derived from kEntries, so moving an entry to another row means changing it too.
    add_blank_rows(picture, area, {1, 4, 5, 7, 15, 16, 17, 18, 19, 20, 23, 25});
    return picture;
}

Picture help_page(Geometry area) {
    Picture picture{"help page", {}};
    for (const HelpLine& line : kHelpLines)
        add_line(picture, area, "help line \"" + std::string(line.text) + "\"", line.column,
                 line.row, static_cast<int>(line.text.size()), kPalette[line.colour], kRgbBlack);
    // These rows are listed by hand and must stay clear of the rows in kHelpLines, or one row
    // would be expected both blank and inked.
    add_blank_rows(picture, area, {2, 10, 13, 16, 20, 24, 25});
    return picture;
}

// Edges are inclusive and in 640x350 pixels, before any stretching. In pattern 2, w from -124 to
// 124 gives columns 134 to 506 and rows 56 to 304. Any pattern number other than 1 gets the bounds
// of pattern 2.
Rect lissajous_bounds(int pattern) {
    // Pattern 1 maps table values through 1.3 * (w / 256) + 320 and
    // 1.3 * (w / 350) + 180; pattern 2 through (3 * w >> 1) + 320 and w + 180.
    return pattern == 1 ? Rect{158, 61, 481, 298} : Rect{134, 56, 506, 304};
}

Picture lissajous(int pattern, int figure, int background) {
    const Rect bounds = lissajous_bounds(pattern);
    // Only the height is stretched, by 480/350, and rounding outwards keeps edge pixels in the box
    // whichever way the sampling rounds. Pattern 1's rows 61 to 298 become screen rows 83 to 410,
    // and its columns stay 158 to 481.
    const Rect near = possibly_showing(kMode350, bounds);
    const uint32_t ink = shown(figure, background);
    const uint32_t paper = kPalette[background];
    Picture picture{"Lissajous pattern " + std::to_string(pattern) + " in colour " +
                        std::to_string(figure) + " on " + std::to_string(background),
                    {}};
    // A figure in the background's colour is not there to see.
    picture.areas.push_back(ink == paper ? solid("the figure's box", near, paper)
                                         : inked("the figure's box", near, paper, ink));
    // The strips above and below run the full width and take the corners, while those at the sides
    // span only the box's rows. Together with the box they account for the whole screen, so a
    // stray pixel outside the figure is noticed.
    picture.areas.push_back(solid("above the figure", pixels(0, 0, 639, near.top - 1), paper));
    picture.areas.push_back(solid("below the figure", pixels(0, near.bottom + 1, 639, 479), paper));
    picture.areas.push_back(
        solid("left of the figure", pixels(0, near.top, near.left - 1, near.bottom), paper));
    picture.areas.push_back(
        solid("right of the figure", pixels(near.right + 1, near.top, 639, near.bottom), paper));
    // At the start the figure is 1:1, so it reaches all four sides of its box.
    const Rect inner{bounds.left + 1, bounds.top + 1, bounds.right - 1, bounds.bottom - 1};
    // The ink must extend at least over the bounds drawn in by one source pixel, which for pattern
    // 1 is columns 159 to 480 and rows 86 to 407, and must not leave the box. With ink equal to
    // paper this has to be skipped, because that colour fills the screen far beyond the box.
    if (ink != paper)
        picture.reaches.push_back({"the figure", ink, surely_showing(kMode350, inner), near});
    return picture;
}

Picture colour_bars_1() {
    struct Band {
        int top;
        int bottom;
        std::vector<std::pair<int, int>> columns;  // (first column, colour)
    };
    // The three bands follow on from each other and cover rows 0 to 479. Columns within a band
    // must be in ascending order, since each box takes its right edge from the next one's start.
    const Band bands[] = {
        {0, 359, {{0, 15}, {92, 14}, {183, 3}, {274, 2}, {365, 5}, {456, 4}, {547, 1}}},
        {360, 390, {{0, 1}, {92, 0}, {183, 5}, {274, 0}, {365, 3}, {456, 0}, {547, 15}}},
        {391, 479, {{0, 4}, {110, 2}, {220, 1}, {330, 15}, {441, 0}}},
    };
    Picture picture{"colour bars #1", {}};
    for (const Band& band : bands)
        for (size_t i = 0; i < band.columns.size(); ++i) {
            const auto [left, colour] = band.columns[i];
            // A box ends one pixel before the next begins, and the last runs to the screen edge:
            // in the top band colour 15 covers columns 0 to 91 and colour 1 covers 547 to 639.
            const int right = i + 1 < band.columns.size() ? band.columns[i + 1].first - 1 : 639;
            picture.areas.push_back(solid("colour " + std::to_string(colour) + " box",
                                          pixels(left, band.top, right, band.bottom),
                                          kPalette[colour]));
        }
    return picture;
}

Picture colour_bars_2() {
    Picture picture{"colour bars #2", {}};
    // Bars of colours 1 to 15, 51 columns wide, 43 apart: each covers the
    // last 8 columns of the one before; the right edge cuts the last.
    for (int n = 0; n < 15; ++n) {
        const int left = 43 * n;
        // Only the part left visible is listed: bar 1 is drawn over columns 0 to 50 but shows in 0
        // to 42. The last bar has no successor, so it shows from 602 to the edge.
        const int right = n < 14 ? left + 42 : 639;
        picture.areas.push_back(
            solid("bar " + std::to_string(n + 1), pixels(left, 0, right, 320), kPalette[n + 1]));
        // The label areas follow one another at the bars' spacing, 2 to 44, then 45 to 87. The
        // last would reach 646 and is cut at 638 to keep clear of the white frame in column 639.
        picture.areas.push_back(inked("label of bar " + std::to_string(n + 1),
                                      pixels(left + 2, 322, std::min(left + 44, 638), 388),
                                      kRgbBlack, kRgbWhite));
    }
    // The frame shows where the bars do not cover it.
    picture.areas.push_back(solid("frame, left", pixels(0, 321, 0, 479), kRgbWhite));
    picture.areas.push_back(solid("frame, right", pixels(639, 321, 639, 479), kRgbWhite));
    picture.areas.push_back(solid("frame, bottom", pixels(0, 479, 639, 479), kRgbWhite));
    // This overlaps the label areas on purpose: those demand ink, while this one only limits the
    // colours in the pixels around them to black and white.
    picture.areas.push_back(
        maybe_inked("between bars and boxes", pixels(1, 321, 638, 389), kRgbBlack, kRgbWhite));
    struct Box {
        int left;
        int colour;
    };
    constexpr Box boxes[] = {{40, 1}, {250, 2}, {450, 4}};
    // Tracks the first column not yet accounted for, starting just inside the frame. Boxes must be
    // listed from left to right; the black gaps come out as 1 to 39, 191 to 249, 401 to 449 and,
    // after the loop, 601 to 638.
    int gap_left = 1;
    for (const Box& box : boxes) {
        picture.areas.push_back(solid("box in colour " + std::to_string(box.colour),
                                      pixels(box.left, 390, box.left + 150, 430),
                                      kPalette[box.colour]));
        picture.areas.push_back(
            solid("left of the box", pixels(gap_left, 390, box.left - 1, 430), kRgbBlack));
        gap_left = box.left + 151;
        const int label = box.left + 55;
        picture.areas.push_back(inked("label of the box in colour " + std::to_string(box.colour),
                                      pixels(label - 2, 432, label + 40, 470), kRgbBlack,
                                      kRgbWhite));
    }
    picture.areas.push_back(
        solid("right of the boxes", pixels(gap_left, 390, 638, 430), kRgbBlack));
    picture.areas.push_back(
        maybe_inked("below the boxes", pixels(1, 431, 638, 478), kRgbBlack, kRgbWhite));
    return picture;
}

Picture crosshatch(int line, int background, int frame) {
    const uint32_t ink = shown(line, background);
    const uint32_t paper = kPalette[background];
    const uint32_t edge = shown(frame, background);
    Picture picture{"crosshatch in colour " + std::to_string(line) + " on " +
                        std::to_string(background) + ", frame " + std::to_string(frame),
                    {}};
    // The frame's sides share their corner pixels, which is harmless because they have one colour.
    // Lines and cells stay within 1 to 638 and 1 to 478, so they never contradict a frame of
    // another colour.
    picture.areas.push_back(solid("frame, top", pixels(0, 0, 639, 0), edge));
    picture.areas.push_back(solid("frame, bottom", pixels(0, 479, 639, 479), edge));
    picture.areas.push_back(solid("frame, left", pixels(0, 0, 0, 479), edge));
    picture.areas.push_back(solid("frame, right", pixels(639, 0, 639, 479), edge));
    for (int k = 1; k < 16; ++k)
        picture.areas.push_back(
            solid("line x = " + std::to_string(40 * k), pixels(40 * k, 1, 40 * k, 478), ink));
    for (int k = 1; k < 12; ++k)
        picture.areas.push_back(
            solid("line y = " + std::to_string(40 * k), pixels(1, 40 * k, 638, 40 * k), ink));
    // Cells fill the 39 pixels between lines. The last column and row would reach the frame, so
    // they are cut: cell 15,11 covers columns 601 to 638 and rows 441 to 478.
    for (int column = 0; column < 16; ++column)
        for (int row = 0; row < 12; ++row)
            picture.areas.push_back(
                solid("cell " + std::to_string(column) + "," + std::to_string(row),
                      pixels(40 * column + 1, 40 * row + 1, std::min(40 * column + 39, 638),
                             std::min(40 * row + 39, 478)),
                      paper));
    return picture;
}

Picture dot_grid(int dot, int background) {
    const uint32_t ink = shown(dot, background);
    const uint32_t paper = kPalette[background];
    Picture picture{
        "dot grid in colour " + std::to_string(dot) + " on " + std::to_string(background), {}};
    // Dots stand 39 apart, from 0 to 624 across and 0 to 468 down. Each dot is an area of a single
    // pixel, and the paper to its right and below its row is listed as well, so a missing, shifted
    // or extra dot shows up.
    for (int m = 0; m <= 12; ++m) {
        const int y = 39 * m;
        for (int n = 0; n <= 16; ++n) {
            const int x = 39 * n;
            picture.areas.push_back(solid("dot " + std::to_string(x) + "," + std::to_string(y),
                                          pixels(x, y, x, y), ink));
            picture.areas.push_back(
                solid("after the dot " + std::to_string(x) + "," + std::to_string(y),
                      pixels(x + 1, y, std::min(x + 38, 639), y), paper));
        }
        picture.areas.push_back(solid("rows below dot row " + std::to_string(y),
                                      pixels(0, y + 1, 639, std::min(y + 38, 479)), paper));
    }
    return picture;
}

Picture hv_dark(int line, int background) {
    // Apart from the name, this equals crosshatch() with the same colours, so a match cannot tell
    // the two screens apart; the prefix only makes failure messages clear.
    Picture picture = crosshatch(line, background, 15);
    picture.name = "HV test's dark picture: " + picture.name;
    return picture;
}

Picture hv_bright() {
    Picture picture = crosshatch(1, 15, 1);
    picture.name = "HV test's bright picture: " + picture.name;
    return picture;
}

Picture black_screen() {
    return {"a black screen", {solid("the screen", pixels(0, 0, 639, 479), kRgbBlack)}};
}

std::vector<std::string> keys_to_open(int entry, int from) {
    // The parentheses choose the constructor that repeats one key a number of times. Entry 5 from
    // 0 gives five Down and a Return, 2 from 5 gives three Up and a Return, and an entry already
    // highlighted gives Return alone.
    std::vector<std::string> keys(entry > from ? entry - from : from - entry,
                                  entry > from ? "Down" : "Up");
    keys.push_back("Return");
    return keys;
}

std::vector<Screen> screens_beyond_the_menu() {
    // Leaves `from` at its default of 0, so these keys are right only for a menu as it starts, not
    // for one returned to from another screen.
    const auto entry = [](int n) { return keys_to_open(n); };
    return {
        {"help page", {"F1"}, {help_page()}},
        {"Lissajous pattern 1", entry(1), {lissajous(1, 2, 0)}},
        {"Lissajous pattern 2", entry(2), {lissajous(2, 2, 0)}},
        {"colour bars #1", entry(3), {colour_bars_1()}},
        {"colour bars #2", entry(4), {colour_bars_2()}},
        {"crosshatch", entry(5), {crosshatch(2, 0)}},
        {"dot grid", entry(6), {dot_grid(15, 0)}},
        {"HV test", entry(7), {hv_dark(2, 0), hv_bright()}},
    };
}

std::vector<Screen> every_screen() {
    std::vector<Screen> screens = screens_beyond_the_menu();
    // The menu needs no keys, and start_on() types nothing for an empty list.
    screens.insert(screens.begin(), Screen{"menu", {}, {menu(0)}});
    return screens;
}

}  // namespace testpat::e2e
