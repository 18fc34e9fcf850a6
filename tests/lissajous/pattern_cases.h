// What the tests of both figures share: the two patterns as test
// parameters, key scripts, and frames of a log as input to the phase
// search.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "figure_reference.h"
#include "frame_log.h"
#include "phase_search.h"
#include "program_globals.h"
#include "support/session.h"

namespace lissajous_test {

// The names every figure test uses.
using testpat::testing::BiosKey;
using testpat::testing::EndReason;
using testpat::testing::Session;
namespace keys = testpat::testing::keys;

struct PatternCase {
    const char* name;
    Pattern pattern;
    void (*routine)();
};

inline const PatternCase kLinePattern{"Lines", Pattern::Lines, &sine1};
inline const PatternCase kPointPattern{"Points", Pattern::Points, &sine2};

inline std::string pattern_name(const PatternCase& c) {
    return c.name;
}

// Both patterns, each with every one of `cases`, as test parameters, and
// their test names: the pattern's, then the case's.
template <typename Cases>
auto with_both_patterns(const Cases& cases) {
    return ::testing::Combine(::testing::Values(kLinePattern, kPointPattern),
                              ::testing::ValuesIn(cases));
}
inline constexpr auto pattern_and_case_name = [](const auto& test) {
    return pattern_name(std::get<0>(test.param)) + "_" + std::get<1>(test.param).name;
};

// Test parameters print as their names.
template <typename Case>
requires requires(const Case& c) {
    c.name;
}
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

inline bool blank(const Page& page) {
    return std::all_of(page.begin(), page.end(), [](uint8_t c) { return c == 0; });
}

// Two visits of `routine` in one run, as the menu makes them.
inline testpat::testing::RunResult run_two_visits(testpat::testing::Session& session,
                                                  void (*routine)()) {
    static void (*visited)() = nullptr;
    visited = routine;
    return session.run_routine([] {
        visited();
        visited();
    });
}

// Frames first to last of the log, each of them meant to show `figure`
// turning by `mscale` a frame.
inline std::vector<Drawn> drawn(const FrameLog& log, uint64_t first, uint64_t last, Figure figure,
                                int mscale) {
    std::vector<Drawn> frames;
    for (uint64_t f = first; f <= last; ++f)
        frames.push_back({&log.frame(f).visible, figure, mscale});
    return frames;
}

inline std::vector<Drawn> operator+(std::vector<Drawn> a, const std::vector<Drawn>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace lissajous_test
