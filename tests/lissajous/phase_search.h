// Which phase a drawing routine was at. The phase counter m of each drawing
// routine lives for the whole run and cannot be read, so the tests recover
// it from the pictures: a run of frames drawn by one routine must show its
// figure at p = m / 4, m stepping by the frame's mscale from one frame to
// the next (modulo 2048), for some starting m.
#pragma once

#include <string>
#include <vector>

#include "figure_reference.h"

namespace lissajous_test {

// A frame drawn by one routine: what it showed, the figure it must be (its p
// is what the search finds) and the phase step it was drawn with.
struct Drawn {
    const Page* page;
    Figure figure;
    int mscale;
};

struct PhaseSearch {
    std::vector<int> starts;  // every m (0-2047) before the first frame that fits
    std::string mismatch;     // when none fits: where the nearest picture differs
};

PhaseSearch starting_phases(const std::vector<Drawn>& frames);

// Where two pages differ, for a failure message, both saved as pictures;
// empty when equal.
std::string page_difference(const Page& shown, const Page& expected);

}  // namespace lissajous_test
