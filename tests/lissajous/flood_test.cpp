// Bad input: keys held for thousands of frames, the multiplier and the phase
// step wrapped through 16 bits, and long random key sequences. Every table
// index stays inside its table (the sanitizer build checks each access), the
// figure stays the one the settings give, and Enter or Esc always leaves
// after the frame it arrives in.
#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

#include "pattern_cases.h"

namespace lissajous_test {
namespace {

using lissajous_test::PrintTo;  // parameters print by name

// The settings a key sequence leads to, as the key table gives them, the
// program's 16-bit integers wrapping.
struct Settings {
    int16_t bscale = 1;
    int16_t mscale = 3;
    int16_t scolor = 2;
    int16_t bkcolor = 0;
};

// Applies the final code of a key (the scan code of an extended key).
void press(Settings& s, uint8_t code) {
    switch (code) {
        case 72:
            s.bscale = static_cast<int16_t>(s.bscale == -1 ? 2 : s.bscale + 1);
            break;
        case 80:
            s.bscale = static_cast<int16_t>(s.bscale == 1 ? -2 : s.bscale - 1);
            break;
        case 77:
            s.mscale = static_cast<int16_t>(s.mscale + 1);
            break;
        case 75:
            s.mscale = static_cast<int16_t>(s.mscale - 1);
            break;
        case 73:
            s.scolor = (s.scolor + 1) % 16;
            break;
        case 81:
            s.scolor = (s.scolor + 15) % 16;
            break;
        case 132:
            s.bkcolor = (s.bkcolor + 1) % 16;
            break;
        case 118:
            s.bkcolor = (s.bkcolor + 15) % 16;
            break;
    }
}

uint8_t final_code(BiosKey key) {
    return key.character != 0 ? key.character : key.scan;
}

// Plays `keys` from frame 1, shows kShown more frames, then leaves with
// `leave`; checks the run left after the frame `leave` arrived in and that
// the frames before it show the figure of `expected`.
void play(const PatternCase& pattern, const std::vector<BiosKey>& script, BiosKey leave,
          const Settings& expected) {
    constexpr uint64_t kShown = 8;
    Session session;
    const uint64_t first = session.host.type_from(1, script);
    const uint64_t last = first + kShown - 1;
    FrameLog log(session, [first](uint64_t f) { return f >= first; });
    session.host.type_at(last, leave);
    ASSERT_EQ(session.run_routine(pattern.routine).reason, EndReason::Returned);
    EXPECT_EQ(session.host.frame(), last) << "left in the frame the key came";
    ASSERT_EQ(log.shots().size(), last);

    EXPECT_EQ(scolor, expected.scolor);
    EXPECT_EQ(bkcolor, expected.bkcolor);
    if (expected.scolor == 0) return;  // invisible: no phase to see
    const Figure figure{pattern.pattern, expected.bscale, 0, static_cast<uint8_t>(expected.scolor)};
    const PhaseSearch search = starting_phases(drawn(log, first, last, figure, expected.mscale));
    EXPECT_FALSE(search.starts.empty()) << search.mismatch;
}

struct Held {
    const char* name;
    BiosKey key;
    int times;
    int16_t bscale;
    int16_t mscale;
};

class HeldKey : public ::testing::TestWithParam<std::tuple<PatternCase, Held>> {};

TEST_P(HeldKey, WrapsThrough16BitsAndStillDrawsTheFigure) {
    const auto& [pattern, held] = GetParam();
    play(pattern, std::vector<BiosKey>(held.times, held.key), keys::kEscape,
         Settings{held.bscale, held.mscale, 2, 0});
}

const Held kHeld[] = {
    // 1 .. 32767, then -32768 .. -32765.
    {"Up", keys::kUp, 32770, -32765, 3},
    // 1, -2 .. -32768, then 32767 .. 32765.
    {"Down", keys::kDown, 32770, 32765, 3},
    // 3 + 32770 = 32773, which is -32763 in 16 bits.
    {"Right", keys::kRight, 32770, 1, -32763},
    // 3 - 32775 = -32772, which is 32764 in 16 bits.
    {"Left", keys::kLeft, 32775, 1, 32764},
};

INSTANTIATE_TEST_SUITE_P(Keys, HeldKey, with_both_patterns(kHeld), pattern_and_case_name);

struct Random {
    const char* name;
    unsigned seed;
    int length;
    BiosKey leave;
};

class RandomKeys : public ::testing::TestWithParam<std::tuple<PatternCase, Random>> {};

// Any character or extended code but the two that leave, mostly the keys
// that act, so the settings wander far.
std::vector<BiosKey> random_script(unsigned seed, int length) {
    static constexpr uint8_t kActing[] = {72, 80, 77, 75, 73, 81, 132, 118};
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<BiosKey> script;
    while (static_cast<int>(script.size()) < length) {
        const int choice = byte(generator);
        const auto code =
            static_cast<uint8_t>(choice < 128 ? kActing[choice % 8] : byte(generator));
        if (code == 13 || code == 27) continue;
        script.push_back(byte(generator) % 2 ? BiosKey{0, code} : BiosKey{code, 0});
        if (code == 0) script.back() = BiosKey{0, 0};
    }
    return script;
}

TEST_P(RandomKeys, NeverLeaveTheTablesAndLeaveOnEnterOrEsc) {
    const auto& [pattern, random] = GetParam();
    const auto script = random_script(random.seed, random.length);
    Settings expected;
    for (const BiosKey key : script)
        press(expected, final_code(key));
    play(pattern, script, random.leave, expected);
}

const Random kRandom[] = {
    {"Short", 1, 40, keys::kEscape},
    {"LongLeftWithEnter", 2, 5000, keys::kEnter},
    {"LongLeftWithEsc", 3, 5000, keys::kEscape},
    {"CharacterEsc", 4, 300, keys::character(27)},
};

INSTANTIATE_TEST_SUITE_P(Keys, RandomKeys, with_both_patterns(kRandom), pattern_and_case_name);

}  // namespace
}  // namespace lissajous_test
