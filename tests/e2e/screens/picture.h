// A documented picture as a list of screen areas, each with the one colour
// that covers most of it and at most one other (the ink of text, a figure,
// dots) that may or must show there. A screenshot either matches or gets a
// short account of what differs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "screen_area.h"
#include "testbed/x_server.h"
#include "testbed_names.h"

namespace testpat::e2e {

struct Area {
    std::string what;
    Rect screen;
    uint32_t background;
    std::optional<uint32_t> ink = std::nullopt;
    bool ink_required = false;
};

// Where the pixels of one colour reach over the whole screen: at least over
// `at_least`, never beyond `at_most`.
struct Reach {
    std::string what;
    uint32_t colour;
    Rect at_least;
    Rect at_most;
};

struct Picture {
    std::string name;
    std::vector<Area> areas;
    std::vector<Reach> reaches = {};
};

// An area all in one colour.
Area solid(std::string what, Rect screen, uint32_t colour);
// Ink on a background that covers more of the area than the ink does.
Area inked(std::string what, Rect screen, uint32_t background, uint32_t ink);
// A background on which ink may show, or not.
Area maybe_inked(std::string what, Rect screen, uint32_t background, uint32_t ink);

// Empty when `shot` shows `picture`; otherwise what differs, briefly.
std::string mismatch(const Screenshot& shot, const Picture& picture);

// The same for a failure message: when they differ, the screenshot and a
// drawing of the picture are saved as PNG files too, and named.
std::string report_mismatch(const Screenshot& shot, const Picture& picture);

// `picture` drawn at `width` x `height` for a person to compare: each area
// in its background colour, with a sparse hatch of its ink where ink may or
// must show; what a reach must cover outlined in its colour; the pixels no
// area speaks for in a grey that no palette colour has.
Screenshot drawing_of(const Picture& picture, int width, int height);

// The smallest rectangle holding every pixel of `colour` within `within`;
// empty when there is none.
Rect extent_of(const Screenshot& shot, uint32_t colour, Rect within);

// Whether the two screenshots differ anywhere within `within`.
bool differ_within(const Screenshot& a, const Screenshot& b, Rect within);

std::string hex_colour(uint32_t rgb);

// The picture as the 640x480 test screen shows it, from a screenshot of a
// screen where it fills `area`: each test-screen pixel is the screen pixel
// at its centre. Where the area is no smaller than the test screen and the
// picture is enlarged by nearest-neighbour sampling at pixel centres, that
// pixel shows the source pixel every screen pixel wholly within the
// test-screen pixel shows, so the documented pictures are checked as they
// are on the test screen. An area of 640x480 is taken as it is.
Screenshot test_screen_view(const Screenshot& shot, Geometry area);

}  // namespace testpat::e2e
