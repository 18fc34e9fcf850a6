// Seeded random key streams through the whole program: the menu, the help
// page and all seven patterns, with floods and long repeats, every code the
// keyboard can produce. Each episode is one run of the program: a stream of
// random keys, then a pause for the keyboard buffer to drain and three
// Escapes a few frames apart, which must end the run normally from any
// screen. Invariants are checked at every frame (program_invariants.h); the
// sanitizers check every table index.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "program_invariants.h"
#include "support/session.h"

namespace testpat::testing {
namespace {

struct FuzzStats {
    uint64_t keys = 0;
    uint64_t episodes = 0;
};

// Any key word the BIOS can deliver: a plain character 1-255 (with some
// scan code), or an extended key (character 0) with any scan code. The keys
// the screens act on come up more often, so the patterns are reached and
// steered, not only left.
BiosKey random_key(std::mt19937_64& random) {
    static constexpr BiosKey kActive[] = {
        keys::kUp,     keys::kDown,          keys::kLeft,          keys::kRight,
        keys::kPageUp, keys::kPageDown,      keys::kCtrlPageUp,    keys::kCtrlPageDown,
        keys::kF1,     keys::kEnter,         keys::character('H'), keys::character('P'),
        keys::kCtrlC,  keys::character(';'),
    };
    switch (random() % 4) {
        case 0:
        case 1:
            return kActive[random() % std::size(kActive)];
        case 2:
            return BiosKey{static_cast<uint8_t>(random()), 0};
        default:
            return BiosKey{static_cast<uint8_t>(random()),
                           static_cast<uint8_t>(1 + random() % 255)};
    }
}

// Rare Escapes, so that a stream stays long inside a pattern.
BiosKey episode_key(std::mt19937_64& random) {
    BiosKey key = random_key(random);
    if (key.character == 27 && random() % 4 != 0) key = keys::kDown;
    return key;
}

void run_episodes(uint64_t seed, uint64_t key_target) {
    std::mt19937_64 random(seed);
    FuzzStats stats;
    while (stats.keys < key_target) {
        Session session;
        ProgramInvariants invariants;
        session.host.observe([&](uint64_t frame, const platform::host::PresentRequest&) {
            invariants.check(frame, session.adapter());
        });
        std::vector<uint64_t> key_frames;
        auto type = [&](uint64_t at, BiosKey key) {
            session.host.type_at(at, key);
            key_frames.push_back(at);
        };
        uint64_t frame = 1;
        const uint64_t stream = 200 + random() % 3000;
        for (uint64_t typed = 0; typed < stream;) {
            switch (random() % 10) {
                case 0: {  // a flood: many keys in one frame, most dropped
                    const int flood = 16 + static_cast<int>(random() % 64);
                    for (int i = 0; i < flood; ++i)
                        type(frame, random_key(random));
                    typed += flood;
                    break;
                }
                case 1: {  // a key held down, repeating every frame
                    const BiosKey held = episode_key(random);
                    const int repeats = 20 + static_cast<int>(random() % 300);
                    for (int i = 0; i < repeats; ++i)
                        type(frame + i, held);
                    frame += repeats;
                    typed += repeats;
                    break;
                }
                case 2:  // a pause, so animations run on
                    frame += random() % 60;
                    break;
                default:
                    type(frame, episode_key(random));
                    ++typed;
                    break;
            }
            ++frame;
        }
        // Let the buffer drain, then leave whatever screen is showing.
        frame += 40;
        for (int i = 0; i < 3; ++i)
            type(frame + 10 * i, keys::kEscape);
        session.host.set_frame_limit(frame + 200);

        const RunResult result = session.run();
        // Keys typed before the program ended (an Enter on EXIT ends it early).
        stats.keys += std::count_if(key_frames.begin(), key_frames.end(),
                                    [&](uint64_t at) { return at <= session.host.frame(); });
        ++stats.episodes;
        ASSERT_EQ(result.reason, EndReason::Returned)
            << "seed " << seed << " episode " << stats.episodes << " did not end by its keys";
        ASSERT_EQ(result.status, 0);
        ASSERT_TRUE(invariants.violations().empty())
            << "seed " << seed << " episode " << stats.episodes << ": "
            << invariants.violations().front();
        ASSERT_LE(session.machine.keyboard().buffered(), 15);  // the BIOS buffer's size
    }
    ::testing::Test::RecordProperty("keys", std::to_string(stats.keys));
    ::testing::Test::RecordProperty("episodes", std::to_string(stats.episodes));
}

TEST(KeyStreamFuzz, ShortSeededRun) {
    run_episodes(20261222, 20'000);
}

TEST(KeyStreamFuzzLong, AMillionKeys) {
    run_episodes(1, 1'000'000);
}

}  // namespace
}  // namespace testpat::testing
