/*
 * Compares screenshots with pictures described by areas, whose pixels may have one or two colours,
 * and by reaches, which bound how far a colour extends. mismatch() puts the differences into
 * words, and report_mismatch() also saves the screenshot beside a drawing made from the
 * description. Rectangles include their right and bottom edges throughout, so loops run to those
 * values and bounds checks compare them with less than the width or height.
 */
#include "picture.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

#include "support/picture_files.h"

namespace testpat::e2e {

Area solid(std::string what, Rect screen, uint32_t colour) {
    return {std::move(what), screen, colour};
}

// The ink must show in at least one pixel; maybe_inked() also accepts the bare background, as for
// something that blinks.
Area inked(std::string what, Rect screen, uint32_t background, uint32_t ink) {
    return {std::move(what), screen, background, ink, true};
}

Area maybe_inked(std::string what, Rect screen, uint32_t background, uint32_t ink) {
    return {std::move(what), screen, background, ink, false};
}

// Samples one pixel of the area for each pixel of the view, taken at the middle of the stretch it
// stands for. With an area twice the view's height, row 0 reads the area's row 1 and row 1 reads
// row 3, which stays off the edges between scaled pixels. Places outside the screenshot come out
// black.
Screenshot test_screen_view(const Screenshot& shot, Geometry area) {
    Screenshot view{kScreenWidth, kScreenHeight,
                    std::vector<uint32_t>(size_t{kScreenWidth} * kScreenHeight)};
    for (int y = 0; y < kScreenHeight; ++y) {
        const int from_y = area.y + (2 * y + 1) * area.height / (2 * kScreenHeight);
        for (int x = 0; x < kScreenWidth; ++x) {
            const int from_x = area.x + (2 * x + 1) * area.width / (2 * kScreenWidth);
            const bool inside =
                from_x >= 0 && from_y >= 0 && from_x < shot.width && from_y < shot.height;
            view.pixels[static_cast<size_t>(y) * kScreenWidth + x] =
                inside ? shot.at(from_x, from_y) : kBlack;
        }
    }
    return view;
}

std::string hex_colour(uint32_t rgb) {
    // The mask drops the top byte, so there are six digits and a terminator, which fit the buffer.
    char text[8];
    std::snprintf(text, sizeof text, "%06x", rgb & 0xffffff);
    return text;
}

namespace {

std::string describe(const Rect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

bool on_screen(const Screenshot& shot, const Rect& r) {
    return !r.empty() && r.left >= 0 && r.top >= 0 && r.right < shot.width &&
           r.bottom < shot.height;
}

// Matches when every pixel is background or ink and background is in the majority, so that swapped
// colours fail. Of 128 pixels, 65 background and 63 ink pass, while 64 of each do not. An area
// that is partly off the screen does not match.
bool area_matches(const Screenshot& shot, const Area& area) {
    if (!on_screen(shot, area.screen)) return false;
    // Ink of the background's own colour cannot be told apart and is counted as background. An
    // area that requires ink then cannot match.
    const bool has_ink = area.ink && *area.ink != area.background;
    long background = 0;
    long ink = 0;
    bool foreign = false;
    for (int y = area.screen.top; y <= area.screen.bottom && !foreign; ++y)
        for (int x = area.screen.left; x <= area.screen.right; ++x) {
            const uint32_t pixel = shot.at(x, y);
            if (pixel == area.background) {
                ++background;
            } else if (has_ink && pixel == *area.ink) {
                ++ink;
            } else {
                foreign = true;
                break;
            }
        }
    return !foreign && background > ink && (!area.ink_required || ink > 0);
}

// What an area that does not match shows instead.
std::string explain(const Screenshot& shot, const Area& area) {
    if (!on_screen(shot, area.screen))
        return "the test's area " + describe(area.screen) + " is off the screen";
    std::map<uint32_t, long> counts;
    for (int y = area.screen.top; y <= area.screen.bottom; ++y)
        for (int x = area.screen.left; x <= area.screen.right; ++x)
            ++counts[shot.at(x, y)];
    std::string found;
    int listed = 0;
    // The map is ordered by colour value, so the four listed are the lowest values and not the
    // most frequent. With six colours the text ends in "and 2 more colours".
    for (const auto& [colour, count] : counts)
        if (++listed <= 4) found += " " + hex_colour(colour) + " x" + std::to_string(count);
    if (listed > 4) found += " and " + std::to_string(listed - 4) + " more colours";
    std::string wanted = hex_colour(area.background);
    if (area.ink)
        wanted += (area.ink_required ? " with " : " with or without ") + hex_colour(*area.ink);
    return area.what + " at " + describe(area.screen) + ": wanted " + wanted + ", found" + found;
}

std::string reach_mismatch(const Screenshot& shot, const Reach& reach) {
    // The whole screenshot is searched, so a single stray pixel of the colour widens the extent.
    // For at_least (10,10)-(90,90) and at_most (8,8)-(92,92), an extent of (9,9)-(91,91) passes
    // and one reaching 93 fails. A colour that is absent fails too.
    const Rect extent = extent_of(shot, reach.colour, {0, 0, shot.width - 1, shot.height - 1});
    if (!extent.empty() && reach.at_most.contains(extent) && extent.contains(reach.at_least))
        return "";
    return reach.what + " in " + hex_colour(reach.colour) + " reaches " + describe(extent) +
           ", wanted from " + describe(reach.at_least) + " to " + describe(reach.at_most);
}

}  // namespace

std::string mismatch(const Screenshot& shot, const Picture& picture) {
    std::string report;
    int wrong = 0;
    // Counts each problem but keeps the text of the first four: six problems give four
    // descriptions and "and 2 more".
    auto add = [&](const std::string& problem) {
        if (++wrong <= 4) report += (report.empty() ? "" : "; ") + problem;
    };
    for (const Area& area : picture.areas)
        if (!area_matches(shot, area)) add(wrong < 4 ? explain(shot, area) : "");
    for (const Reach& reach : picture.reaches)
        if (std::string problem = reach_mismatch(shot, reach); !problem.empty()) add(problem);
    if (wrong > 4) report += "; and " + std::to_string(wrong - 4) + " more";
    return report.empty() ? "" : picture.name + ": " + report;
}

std::string report_mismatch(const Screenshot& shot, const Picture& picture) {
    const std::string problem = mismatch(shot, picture);
    if (problem.empty()) return problem;
    // The drawing is made at the screenshot's size so that the two saved images line up pixel for
    // pixel.
    const Screenshot drawing = drawing_of(picture, shot.width, shot.height);
    return problem + "; " +
           testpat::testing::save_mismatch({drawing.width, drawing.height, drawing.pixels.data()},
                                           {shot.width, shot.height, shot.pixels.data()});
}

// Mid grey marks what no area or reach outline covers. Ink goes on every fourth diagonal, which
// marks it while leaving the background its majority. Reaches are outlined after the areas, at
// their least extent, so that areas do not hide them. paint() clips, so a description may run off
// the picture.
Screenshot drawing_of(const Picture& picture, int width, int height) {
    constexpr uint32_t kUnchecked = 0x808080;
    Screenshot drawing{width, height,
                       std::vector<uint32_t>(static_cast<size_t>(width) * height, kUnchecked)};
    auto paint = [&](int x, int y, uint32_t colour) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            drawing.pixels[static_cast<size_t>(y) * width + x] = colour;
    };
    for (const Area& area : picture.areas)
        for (int y = area.screen.top; y <= area.screen.bottom; ++y)
            for (int x = area.screen.left; x <= area.screen.right; ++x)
                paint(x, y, area.ink && (x + y) % 4 == 0 ? *area.ink : area.background);
    for (const Reach& reach : picture.reaches) {
        const Rect r = reach.at_least;
        for (int x = r.left; x <= r.right; ++x) {
            paint(x, r.top, reach.colour);
            paint(x, r.bottom, reach.colour);
        }
        for (int y = r.top; y <= r.bottom; ++y) {
            paint(r.left, y, reach.colour);
            paint(r.right, y, reach.colour);
        }
    }
    return drawing;
}

Rect extent_of(const Screenshot& shot, uint32_t colour, Rect within) {
    // Starts inside out, so that the first pixel found sets all four sides. Within (0,0)-(9,9) it
    // begins with left 10 and right -1, and a lone pixel at (4,6) gives (4,6)-(4,6). The rectangle
    // is not clipped to the screenshot.
    Rect extent{within.right + 1, within.bottom + 1, within.left - 1, within.top - 1};
    bool found = false;
    for (int y = within.top; y <= within.bottom; ++y)
        for (int x = within.left; x <= within.right; ++x) {
            if (shot.at(x, y) != colour) continue;
            found = true;
            extent.left = std::min(extent.left, x);
            extent.right = std::max(extent.right, x);
            extent.top = std::min(extent.top, y);
            extent.bottom = std::max(extent.bottom, y);
        }
    return found ? extent : Rect{};
}

// Reads both screenshots at the same coordinates without comparing their sizes, so the rectangle
// must lie within both. One with no pixels in it gives false.
bool differ_within(const Screenshot& a, const Screenshot& b, Rect within) {
    for (int y = within.top; y <= within.bottom; ++y)
        for (int x = within.left; x <= within.right; ++x)
            if (a.at(x, y) != b.at(x, y)) return true;
    return false;
}

}  // namespace testpat::e2e
