// The keys of both figures, each walk from entry, seen through what the
// frames after it show: the frequency ratio and the phase step in the
// figure and its turning, the figure colour in its pixels, the background
// colour 0 shows.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "pattern_cases.h"

namespace lissajous_test {
namespace {

using lissajous_test::PrintTo;  // parameters print by name

std::vector<BiosKey> repeated(BiosKey key, int times) {
    return std::vector<BiosKey>(times, key);
}

struct KeyWalk {
    const char* name;
    std::vector<BiosKey> keys;
    int bscale;
    int mscale;
    int scolor;
    int bkcolor;
};

class Keys : public ::testing::TestWithParam<std::tuple<PatternCase, KeyWalk>> {};

TEST_P(Keys, LeaveTheFigureAsTheWalkSays) {
    const auto& [pattern, walk] = GetParam();
    constexpr uint64_t kShown = 8;
    Session session;
    // A key is read after the frame it arrives in, so the next frame is the
    // first to show it.
    const uint64_t first = session.host.type_from(1, walk.keys);
    const uint64_t last = first + kShown - 1;
    FrameLog log(session, [first](uint64_t f) { return f >= first; });
    session.host.type_at(last, keys::kEscape);
    ASSERT_EQ(session.run_routine(pattern.routine).reason, EndReason::Returned);
    ASSERT_EQ(log.shots().size(), last);

    if (walk.scolor == 0) {
        // Colour 0 is the background's: the figure is invisible.
        for (uint64_t f = first; f <= last; ++f)
            EXPECT_TRUE(blank(log.frame(f).visible)) << "frame " << f;
    } else {
        const Figure figure{pattern.pattern, walk.bscale, 0, static_cast<uint8_t>(walk.scolor)};
        const PhaseSearch search = starting_phases(drawn(log, first, last, figure, walk.mscale));
        EXPECT_FALSE(search.starts.empty()) << search.mismatch;
    }
    for (uint64_t f = first; f <= last; ++f) {
        const Shot& shot = log.frame(f);
        // Pixels of value 0 show what colour number bkcolor shows.
        EXPECT_EQ(shown_colours_difference(shot.colours, walk.bkcolor), "") << "frame " << f;
    }
    EXPECT_EQ(scolor, walk.scolor);
    EXPECT_EQ(bkcolor, walk.bkcolor);
}

const KeyWalk kWalks[] = {
    {"Entry", {}, 1, 3, 2, 0},
    // The multiplier passes the 1:1 ratio once each way and never 0.
    {"DownFromOne", {keys::kDown}, -2, 3, 2, 0},
    {"DownTwice", {keys::kDown, keys::kDown}, -3, 3, 2, 0},
    {"BackUpFromMinusThree", {keys::kDown, keys::kDown, keys::kUp}, -2, 3, 2, 0},
    {"UpToMinusOne", {keys::kDown, keys::kDown, keys::kUp, keys::kUp}, -1, 3, 2, 0},
    {"UpPastOne", {keys::kDown, keys::kDown, keys::kUp, keys::kUp, keys::kUp}, 2, 3, 2, 0},
    {"UpFromOne", {keys::kUp}, 2, 3, 2, 0},
    {"UpThenDown", {keys::kUp, keys::kDown}, 1, 3, 2, 0},
    {"UpThenDownTwice", {keys::kUp, keys::kDown, keys::kDown}, -2, 3, 2, 0},
    {"UpThrice", {keys::kUp, keys::kUp, keys::kUp}, 4, 3, 2, 0},
    // The phase step has no bounds and acts modulo 2048.
    {"Right", {keys::kRight}, 1, 4, 2, 0},
    {"LeftToZeroFreezes", repeated(keys::kLeft, 3), 1, 0, 2, 0},
    {"LeftPastZeroTurnsBack", repeated(keys::kLeft, 5), 1, -2, 2, 0},
    {"RightTo2048IsStill", repeated(keys::kRight, 2045), 1, 2048, 2, 0},
    {"DownThenLeftTurnsBack",
     {keys::kDown, keys::kLeft, keys::kLeft, keys::kLeft, keys::kLeft},
     -2,
     -1,
     2,
     0},
    // Colours step by one, modulo 16 both ways.
    {"PgUp", {keys::kPageUp}, 1, 3, 3, 0},
    {"PgDnTwiceIsBlackOnBlack", repeated(keys::kPageDown, 2), 1, 3, 0, 0},
    {"PgDnWrapsTo15", repeated(keys::kPageDown, 3), 1, 3, 15, 0},
    {"PgUpWrapsTo0",
     {keys::kPageDown, keys::kPageDown, keys::kPageDown, keys::kPageUp},
     1,
     3,
     0,
     0},
    {"CtrlPgUp", {keys::kCtrlPageUp}, 1, 3, 2, 1},
    {"CtrlPgDnWrapsTo15", {keys::kCtrlPageDown}, 1, 3, 2, 15},
    {"CtrlPgUpWrapsTo0", {keys::kCtrlPageDown, keys::kCtrlPageUp}, 1, 3, 2, 0},
    {"FigureInTheBackgroundColour", {keys::kCtrlPageUp, keys::kPageDown}, 1, 3, 1, 1},
    // Only the final code counts: characters with a key's code act as it.
    {"CharacterH", {keys::character('H')}, 2, 3, 2, 0},
    {"CharacterP", {keys::character('P')}, -2, 3, 2, 0},
    {"CharacterK", {keys::character('K')}, 1, 2, 2, 0},
    {"CharacterM", {keys::character('M')}, 1, 4, 2, 0},
    {"CharacterI", {keys::character('I')}, 1, 3, 3, 0},
    {"CharacterQ", {keys::character('Q')}, 1, 3, 1, 0},
    {"Characterv", {keys::character('v')}, 1, 3, 2, 15},
    {"Character132", {BiosKey{0, 132}}, 1, 3, 2, 1},
    {"OtherKeysDoNothing",
     {keys::kF1, keys::character('h'), keys::character('p'), keys::character('x'),
      keys::character(' '), keys::kCtrlC, BiosKey{0x47, 0}, BiosKey{0x4f, 0}, BiosKey{0x52, 0},
      BiosKey{0x1c, 0xe0}, BiosKey{0, 0}},
     1,
     3,
     2,
     0},
};

INSTANTIATE_TEST_SUITE_P(Walks, Keys, with_both_patterns(kWalks), pattern_and_case_name);

}  // namespace
}  // namespace lissajous_test
