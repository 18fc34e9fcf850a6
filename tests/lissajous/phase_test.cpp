// What outlives a frame and a visit: each of the four drawing routines keeps
// its own phase for the whole run, while every visit starts afresh with
// ratio 1:1, phase step 3, green on black, from the library's defaults.
#include <gtest/gtest.h>

#include <vector>

#include "pattern_cases.h"

namespace lissajous_test {
namespace {

using lissajous_test::PrintTo;  // parameters print by name

class Phase : public ::testing::TestWithParam<PatternCase> {};

// Two visits: the multiplier goes 1, -2, -1, 2 in the first and 1, -2 in the
// second. The positive and the negative drawing routine each pick up where
// it last stopped, however long the other one ran in between.
TEST_P(Phase, EachDrawingRoutineResumesWhereItStopped) {
    const PatternCase& pattern = GetParam();
    Session session;
    FrameLog log(session);
    session.host.type_at(8, keys::kDown);
    session.host.type_at(16, keys::kUp);
    session.host.type_at(24, keys::kUp);
    session.host.type_at(32, keys::kEscape);
    session.host.type_at(40, keys::kDown);
    session.host.type_at(48, keys::kEscape);
    ASSERT_EQ(run_two_visits(session, pattern.routine).reason, EndReason::Returned);
    ASSERT_EQ(log.shots().size(), 48u);

    const auto figure = [&](int bscale) { return Figure{pattern.pattern, bscale, 0, 2}; };
    const auto positive = drawn(log, 1, 8, figure(1), 3) + drawn(log, 25, 32, figure(2), 3) +
                          drawn(log, 33, 40, figure(1), 3);
    const auto negative = drawn(log, 9, 16, figure(-2), 3) + drawn(log, 17, 24, figure(-1), 3) +
                          drawn(log, 41, 48, figure(-2), 3);
    for (const auto* run : {&positive, &negative}) {
        const PhaseSearch search = starting_phases(*run);
        EXPECT_FALSE(search.starts.empty()) << search.mismatch;
    }
}

// The first visit changes every setting; the second starts from the entry
// settings again, while the phase runs on unbroken.
TEST_P(Phase, SecondVisitStartsAtOneToOneStepThreeGreenOnBlack) {
    const PatternCase& pattern = GetParam();
    Session session;
    FrameLog log(session);
    session.host.type_from(
        1, {keys::kUp, keys::kRight, keys::kRight, keys::kPageUp, keys::kCtrlPageUp});
    session.host.type_at(8, keys::kEscape);
    session.host.type_at(16, keys::kEscape);
    ASSERT_EQ(run_two_visits(session, pattern.routine).reason, EndReason::Returned);
    ASSERT_EQ(log.shots().size(), 16u);

    const auto figure = [&](int bscale, uint8_t colour) {
        return Figure{pattern.pattern, bscale, 0, colour};
    };
    const auto frames = drawn(log, 1, 1, figure(1, 2), 3) + drawn(log, 2, 2, figure(2, 2), 3) +
                        drawn(log, 3, 3, figure(2, 2), 4) + drawn(log, 4, 4, figure(2, 2), 5) +
                        drawn(log, 5, 8, figure(2, 3), 5) + drawn(log, 9, 16, figure(1, 2), 3);
    const PhaseSearch search = starting_phases(frames);
    EXPECT_FALSE(search.starts.empty()) << search.mismatch;
    EXPECT_EQ(shown_colours_difference(log.frame(8).colours, 1), "")
        << "blue background in visit 1";
    for (uint64_t f = 9; f <= 16; ++f)
        EXPECT_EQ(shown_colours_difference(log.frame(f).colours), "")
            << "black background again, frame " << f;
}

// Over more than two turns of the phase, sampled: the counter runs the whole
// way round 2048 quarter steps and wraps to 0, nowhere else.
TEST_P(Phase, TurnsOnceIn2048QuarterSteps) {
    const PatternCase& pattern = GetParam();
    constexpr uint64_t kFrames = 1500;
    constexpr uint64_t kEvery = 20;
    const auto sampled = [](uint64_t f) { return f <= 8 || f % kEvery == 0; };
    Session session;
    FrameLog log(session, sampled);
    session.host.type_at(kFrames, keys::kEscape);
    ASSERT_EQ(session.run_routine(pattern.routine).reason, EndReason::Returned);
    ASSERT_EQ(log.shots().size(), kFrames);

    std::vector<uint64_t> frames;
    for (uint64_t f = 1; f <= kFrames; ++f)
        if (sampled(f)) frames.push_back(f);
    std::vector<Drawn> samples;
    for (size_t i = 0; i < frames.size(); ++i) {
        const int frames_to_next = i + 1 < frames.size() ? int(frames[i + 1] - frames[i]) : 1;
        samples.push_back(
            {&log.frame(frames[i]).visible, Figure{pattern.pattern, 1, 0, 2}, 3 * frames_to_next});
    }
    const PhaseSearch search = starting_phases(samples);
    EXPECT_FALSE(search.starts.empty()) << search.mismatch;
}

INSTANTIATE_TEST_SUITE_P(Patterns, Phase, ::testing::Values(kLinePattern, kPointPattern),
                         [](const auto& test) { return pattern_name(test.param); });

void both_patterns_twice() {
    sine1();
    sine2();
    sine1();
    sine2();
}

constexpr int kVisits = 24;

void many_visits() {
    for (int visit = 0; visit < kVisits / 2; ++visit) {
        sine1();
        sine2();
    }
}

// Pattern 2 between two visits of pattern 1 leaves pattern 1's phase alone,
// and the other way round.
TEST(Phases, PatternsDoNotShareTheirPhase) {
    Session session;
    FrameLog log(session);
    for (uint64_t visit = 1; visit <= 4; ++visit)
        session.host.type_at(10 * visit, keys::kEscape);
    ASSERT_EQ(session.run_routine(&both_patterns_twice).reason, EndReason::Returned);
    ASSERT_EQ(log.shots().size(), 40u);

    const Figure lines{Pattern::Lines, 1, 0, 2};
    const Figure points{Pattern::Points, 1, 0, 2};
    for (const auto& frames : {drawn(log, 1, 10, lines, 3) + drawn(log, 21, 30, lines, 3),
                               drawn(log, 11, 20, points, 3) + drawn(log, 31, 40, points, 3)}) {
        const PhaseSearch search = starting_phases(frames);
        EXPECT_FALSE(search.starts.empty()) << search.mismatch;
    }
}

// Many spells in one run. Each visit leaves with another background, figure
// colour and page shown; the next starts from initgraph's defaults all the
// same: page 1 drawn over a blank page 0, the default palette, green on
// black.
TEST(Phases, EveryVisitOfManyStartsFromTheDefaults) {
    Session session;
    FrameLog log(session);
    uint64_t frame = 1;
    std::vector<uint64_t> first_frames;
    for (int visit = 0; visit < kVisits; ++visit) {
        first_frames.push_back(frame);
        // 4 or 5 frames: the visit leaves with either page on show.
        const uint64_t last = frame + 3 + visit % 2;
        session.host.type_from(last - 2, {keys::kCtrlPageUp, keys::kPageUp, keys::kEscape});
        frame = last + 1;
    }
    ASSERT_EQ(session.run_routine(&many_visits).reason, EndReason::Returned);
    ASSERT_EQ(log.shots().size(), frame - 1);

    const auto defaults = log.frame(1).colours;
    EXPECT_EQ(shown_colours_difference(defaults), "");
    for (int visit = 0; visit < kVisits; ++visit) {
        const uint64_t first = first_frames[visit];
        const Shot& shot = log.frame(first);
        const Pattern pattern = visit % 2 ? Pattern::Points : Pattern::Lines;
        EXPECT_EQ(shot.spell, static_cast<uint64_t>(visit + 1));
        EXPECT_EQ(shot.visible_page, 1) << "visit " << visit;
        EXPECT_TRUE(blank(shot.hidden)) << "visit " << visit;
        EXPECT_EQ(shot.colours, defaults) << "visit " << visit;
        // Before the visit's keys take effect: green, 1:1, step 3.
        const PhaseSearch search =
            starting_phases(drawn(log, first, first + 1, Figure{pattern, 1, 0, 2}, 3));
        EXPECT_FALSE(search.starts.empty()) << "visit " << visit << ": " << search.mismatch;
        // And the visit did change the colours before it left.
        EXPECT_NE(log.frame(first_frames[visit] + 3).colours, defaults) << "visit " << visit;
    }
}

}  // namespace
}  // namespace lissajous_test
