// One frame of either figure: drawn on the hidden page, then shown, one
// retrace apart, with 513 lines or 512 points, and pixel for pixel the
// figure worked out here.
#include <gtest/gtest.h>

#include <dos.h>

#include <string>

#include "pattern_cases.h"

namespace lissajous_test {
namespace {

using lissajous_test::PrintTo;  // parameters print by name

constexpr uint64_t kFrames = 8;

class Frames : public ::testing::TestWithParam<PatternCase> {
  protected:
    // A visit of kFrames frames, left with Esc.
    void SetUp() override {
        session.host.type_at(kFrames, keys::kEscape);
        const auto result = session.run_routine(GetParam().routine);
        ASSERT_EQ(result.reason, EndReason::Returned);
        ASSERT_EQ(log.shots().size(), kFrames);
    }

    Session session;
    FrameLog log{session};
};

TEST_P(Frames, AreDrawnOnTheHiddenPageAndShownForOneRetraceEach) {
    const bool lines = GetParam().pattern == Pattern::Lines;
    // The first frame goes to page 1; page 0 is still the blank screen that
    // initgraph left.
    EXPECT_EQ(log.frame(1).visible_page, 1);
    EXPECT_TRUE(blank(log.frame(1).hidden));
    for (uint64_t f = 1; f <= kFrames; ++f) {
        const Shot& shot = log.frame(f);
        const auto before = f == 1 ? platform::graphics::CallCounters{} : log.frame(f - 1).counters;
        EXPECT_EQ(shot.visible_page, f % 2 ? 1 : 0) << "frame " << f;
        EXPECT_EQ(shot.counters.clears - before.clears, 1u) << "frame " << f;
        EXPECT_EQ(shot.counters.lines - before.lines, lines ? 513u : 0u) << "frame " << f;
        EXPECT_EQ(shot.counters.pixels - before.pixels, lines ? 0u : 512u) << "frame " << f;
        EXPECT_FALSE(blank(shot.visible)) << "frame " << f;
        // The page on show while this frame was drawn is untouched.
        if (f > 1) {
            EXPECT_EQ(page_difference(shot.hidden, log.frame(f - 1).visible), "") << "frame " << f;
        }
    }
    EXPECT_EQ(session.host.frame(), kFrames);
    EXPECT_EQ(session.machine.graphics().counters.initgraphs, 1u);
}

TEST_P(Frames, ShowTheFigureTurningThreeQuarterStepsAFrame) {
    const Figure figure{GetParam().pattern, 1, 0, 2};
    const PhaseSearch search = starting_phases(drawn(log, 1, kFrames, figure, 3));
    EXPECT_FALSE(search.starts.empty()) << search.mismatch;
    for (uint64_t f = 1; f <= kFrames; ++f)
        EXPECT_EQ(shown_colours_difference(log.frame(f).colours), "")
            << "black background, frame " << f;
    EXPECT_EQ(scolor, 2);
    EXPECT_EQ(bkcolor, 0);
}

INSTANTIATE_TEST_SUITE_P(Patterns, Frames, ::testing::Values(kLinePattern, kPointPattern),
                         [](const auto& test) { return pattern_name(test.param); });

// The retrace wait returns as a retrace ends: the next one when called
// between two, the one in progress when called during it.
void wait_three_times() {
    wait_for_retrace();
    wait_for_retrace();
    wait_for_retrace();
}

void wait_from_inside_a_retrace() {
    while (!(inportb(0x3da) & 8)) {
    }
    wait_for_retrace();
}

struct RetraceCase {
    const char* name;
    void (*routine)();
    uint64_t retraces;
};

class RetraceWait : public ::testing::TestWithParam<RetraceCase> {};

TEST_P(RetraceWait, EndsWithTheRetrace) {
    Session session;
    ASSERT_EQ(session.run_routine(GetParam().routine).reason, EndReason::Returned);
    EXPECT_EQ(session.host.frame(), GetParam().retraces);
    EXPECT_FALSE(session.machine.adapter().retrace.in_retrace(session.host.now()));
}

INSTANTIATE_TEST_SUITE_P(Calls, RetraceWait,
                         ::testing::Values(RetraceCase{"Between", &wait_three_times, 3},
                                           RetraceCase{"During", &wait_from_inside_a_retrace, 1}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace lissajous_test
