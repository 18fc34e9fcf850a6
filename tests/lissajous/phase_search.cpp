/*
 * Finds the starting counter by trial, drawing the expected figure for each candidate and
 * comparing it with the page shown. The first frame picks the candidates, and the later frames,
 * followed in order, weed them out. Only when none survives does a second pass over the 512 phases
 * run, to word the failure message.
 */
#include "phase_search.h"

#include <cstddef>
#include <limits>
#include <sstream>

#include "support/image.h"

namespace lissajous_test {

namespace {

bool shows(const Drawn& drawn, int m) {
    Figure figure = drawn.figure;
    figure.p = m / 4;
    return *drawn.page == draw_figure(figure);
}

size_t differing_pixels(const Page& a, const Page& b) {
    size_t count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        count += a[i] != b[i];
    return count;
}

}  // namespace

std::string page_difference(const Page& shown, const Page& expected) {
    if (shown.size() != expected.size()) return "the page was not kept";
    return testpat::testing::index_difference(expected, shown, kWidth);
}

PhaseSearch starting_phases(const std::vector<Drawn>& frames) {
    PhaseSearch search;
    if (frames.empty()) return search;
    for (int m0 = 0; m0 < 2048; m0 += 4) {
        // The four values m0 to m0 + 3 give the same p, so one drawing rejects them all. Later
        // frames tell them apart: with mscale 3, m = 0 goes to 3 (p 0) but m = 1 goes to 4 (p 1).
        if (!shows(frames.front(), m0)) continue;
        for (int start = m0; start < m0 + 4; ++start) {
            int m = start;
            bool fits = true;
            for (size_t j = 1; j < frames.size() && fits; ++j) {
                // The step comes from the frame before, so the last frame's mscale is not used.
                // The mask wraps 2047 + 3 to 2.
                m = (m + frames[j - 1].mscale) & 0x7ff;
                fits = shows(frames[j], m);
            }
            if (fits) search.starts.push_back(start);
        }
    }
    if (!search.starts.empty()) return search;

    // Nothing fits: report the phase whose picture comes nearest the first
    // frame, or that the first frame fits but the later ones do not turn.
    size_t best = std::numeric_limits<size_t>::max();
    Figure nearest = frames.front().figure;
    for (int p = 0; p < 512; ++p) {
        Figure figure = frames.front().figure;
        figure.p = p;
        const size_t differ = differing_pixels(*frames.front().page, draw_figure(figure));
        // On a tie the lowest p stays.
        if (differ >= best) continue;
        best = differ;
        nearest = figure;
    }
    std::ostringstream out;
    if (best == 0)
        out << "the first frame shows p " << nearest.p << " but the later frames do not follow";
    else
        out << "first frame, nearest at p " << nearest.p << ": "
            << page_difference(*frames.front().page, draw_figure(nearest));
    search.mismatch = out.str();
    return search;
}

}  // namespace lissajous_test
