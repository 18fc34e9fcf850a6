// The coordinate mappings, seen through the drawn pixels. From the second
// frame on, the pattern's sine table is replaced, between two frames, by
// one holding a single value w everywhere: every point of the figure then
// lands on the one pixel that w maps to. Sweeping w reaches every quotient
// q of either axis, including values no real table holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "pattern_cases.h"

namespace lissajous_test {
namespace {

using lissajous_test::PrintTo;  // parameters print by name

struct Lit {
    int x;
    int y;
    int colour;
    bool operator==(const Lit&) const = default;
};

void PrintTo(const Lit& lit, std::ostream* os) {
    *os << "(" << lit.x << ", " << lit.y << ") in colour " << lit.colour;
}

// The lit pixels of the frame drawn from each value, in order.
std::vector<std::vector<Lit>> frames_of_single_values(void (*routine)(), int16_t* table,
                                                      const std::vector<int>& values) {
    Session session;
    std::vector<std::vector<Lit>> frames;
    session.host.observe([&](uint64_t frame, const platform::host::PresentRequest&) {
        if (frame >= 2) {
            const auto& adapter = session.adapter();
            const auto page = adapter.pixels.page_view(adapter.visible_page());
            std::vector<Lit> lit;
            for (size_t i = 0; i < page.size(); ++i)
                if (page[i] != 0)
                    lit.push_back(
                        {static_cast<int>(i % kWidth), static_cast<int>(i / kWidth), page[i]});
            frames.push_back(std::move(lit));
        }
        if (frame <= values.size()) std::fill(table, table + 512, values[frame - 1]);
    });
    session.host.type_at(values.size() + 1, keys::kEscape);
    EXPECT_EQ(session.run_routine(routine).reason, EndReason::Returned);
    return frames;
}

struct Expected {
    int w;
    int x;  // kAny where the case is about the other axis
    int y;
};
constexpr int kAny = -1;

struct MappingCase {
    const char* name;
    void (*routine)();
    int16_t* table;
    int (*map_x)(int);
    int (*map_y)(int);
    std::vector<Expected> listed;
    std::vector<int> sweep;  // every value whose image is worked out here
};

class Mapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(Mapping, EveryTableValueLandsOnItsPixel) {
    const MappingCase& c = GetParam();
    std::vector<int> values;
    for (const Expected& e : c.listed)
        values.push_back(e.w);
    values.insert(values.end(), c.sweep.begin(), c.sweep.end());

    const auto frames = frames_of_single_values(c.routine, c.table, values);
    ASSERT_EQ(frames.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const int w = values[i];
        ASSERT_EQ(frames[i].size(), 1u) << "w " << w << ": every point on one pixel";
        const Lit lit = frames[i].front();
        EXPECT_EQ(lit, (Lit{c.map_x(w), c.map_y(w), 2})) << "w " << w;
        if (i < c.listed.size()) {
            if (c.listed[i].x != kAny) {
                EXPECT_EQ(lit.x, c.listed[i].x) << "w " << w;
            }
            if (c.listed[i].y != kAny) {
                EXPECT_EQ(lit.y, c.listed[i].y) << "w " << w;
            }
        }
    }
}

// For each quotient of the line figure, the lowest and highest w of its
// range, within the table's own range of -31999 to 31999.
std::vector<int> line_sweep() {
    std::vector<int> values;
    for (int divisor : {256, 350}) {
        for (int q = -31999 / divisor; q <= 31999 / divisor; ++q) {
            const int low = q > 0 ? q * divisor : q * divisor - (divisor - 1);
            const int high = q < 0 ? q * divisor : q * divisor + (divisor - 1);
            values.push_back(std::clamp(low, -31999, 31999));
            values.push_back(std::clamp(high, -31999, 31999));
        }
    }
    return values;
}

std::vector<int> point_sweep() {
    std::vector<int> values;
    for (int w = -124; w <= 124; ++w)
        values.push_back(w);
    return values;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, Mapping,
    ::testing::Values(MappingCase{"Lines",
                                  &sine1,
                                  sin_table,
                                  &line_x,
                                  &line_y,
                                  {
                                      {0, 320, 180},
                                      {256, 321, kAny},
                                      {350, kAny, 181},
                                      {-256, 318, kAny},
                                      {-350, kAny, 178},
                                      {2560, 333, kAny},
                                      {3500, kAny, 193},
                                      // The double 1.3 is a hair above 1.3: -13 + 320
                                      // falls just short of 307, and truncates to 306.
                                      {-2560, 306, kAny},
                                      {-3500, kAny, 166},
                                      {124 * 256, 481, kAny},
                                      {-124 * 256, 158, kAny},
                                      {91 * 350, kAny, 298},
                                      {-91 * 350, kAny, 61},
                                      // The division truncates toward zero.
                                      {255, 320, kAny},
                                      {-255, 320, kAny},
                                      {349, kAny, 180},
                                      {-349, kAny, 180},
                                      {31999, 481, 298},
                                      {-31999, 158, 61},
                                  },
                                  line_sweep()},
                      MappingCase{"Points",
                                  &sine2,
                                  psin_table,
                                  &point_x,
                                  &point_y,
                                  {
                                      {0, 320, 180},
                                      {1, 321, 181},
                                      {-1, 318, 179},  // the shift rounds -1.5 down
                                      {2, 323, kAny},
                                      {-2, 317, kAny},
                                      {124, 506, 304},
                                      {-124, 134, 56},
                                  },
                                  point_sweep()}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace lissajous_test
