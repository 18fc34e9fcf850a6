// The two sine tables: every entry against sines worked out here, the
// reference entries, the range, and the point table as the line table
// scaled down.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "pattern_cases.h"

namespace lissajous_test {
namespace {

using lissajous_test::PrintTo;  // parameters print by name

// Runs one pattern for a single frame; the table is built on entry.
void visit_briefly(void (*routine)()) {
    Session session;
    session.host.type_at(1, keys::kEscape);
    // A failed ASSERT leaves only this helper, so the calling test still goes on to its table
    // checks.
    ASSERT_EQ(session.run_routine(routine).reason, EndReason::Returned);
}

// `table` points at the live global, so a test reads through it what the routine has just built.
// `reference` is only bound, not copied, so the table behind it must outlive the test parameters.
struct TableCase {
    const char* name;
    void (*routine)();
    int16_t* table;
    const Table& reference;
    int16_t peak;
    // Pairs of index and value, written out as literals so that they check the table independently
    // of `reference`.
    std::vector<std::pair<int, int16_t>> entries;
};

class SineTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(SineTable, IsBuiltOnEntryWithEveryEntryAsReferenced) {
    const TableCase& c = GetParam();
    // Leftovers of another visit, or of the other pattern's table, must not
    // show through.
    std::fill(std::begin(sin_table), std::end(sin_table), int16_t{0x5555});
    // 0x5555 is 21845, far above the point table's peak of 124. Both tables are filled whichever
    // case runs, so a routine that built the other one would leave this value in its own.
    std::fill(std::begin(psin_table), std::end(psin_table), int16_t{0x5555});
    visit_briefly(c.routine);

    for (int n = 0; n < 512; ++n)
        EXPECT_EQ(c.table[n], c.reference[n]) << "entry " << n;
    for (const auto& [n, value] : c.entries)
        EXPECT_EQ(c.table[n], value) << "entry " << n;
    // The two extremes must mirror each other exactly, which also bounds every entry between them.
    EXPECT_EQ(*std::max_element(c.table, c.table + 512), c.peak);
    EXPECT_EQ(*std::min_element(c.table, c.table + 512), -c.peak);
}

// The 512 entries make one full turn, so 128, 256 and 384 are the quarter, half and three-quarter
// points, and 511 mirrors entry 1 with the sign changed.
INSTANTIATE_TEST_SUITE_P(Patterns, SineTable,
                         ::testing::Values(TableCase{"Lines",
                                                     &sine1,
                                                     sin_table,
                                                     line_table(),
                                                     31999,
                                                     {{0, 0},
                                                      {1, 392},
                                                      {2, 785},
                                                      {64, 22627},
                                                      {128, 31999},
                                                      {256, 0},
                                                      {384, -31999},
                                                      {511, -392}}},
                                           TableCase{"Points",
                                                     &sine2,
                                                     psin_table,
                                                     point_table(),
                                                     124,
                                                     {{0, 0},
                                                      {1, 1},
                                                      {2, 3},
                                                      {3, 4},
                                                      {64, 88},
                                                      {128, 124},
                                                      {256, 0},
                                                      {384, -124},
                                                      {511, -1}}}),
                         [](const auto& test) { return test.param.name; });

TEST(SineTables, PointTableIsTheLineTableOver256) {
    // Each visit builds only its own pattern's table, so both must run before the comparison, and
    // the line table has to survive the second visit.
    visit_briefly(&sine1);
    visit_briefly(&sine2);
    for (int n = 0; n < 512; ++n) {
        const int line = sin_table[n];
        // Entry 511 shows the rounding: -392 gives -(392 / 256) = -1, where rounding down would
        // give -2. At the peak, 31999 / 256 drops its fraction and gives 124.
        const int quotient = line < 0 ? -(-line / 256) : line / 256;  // toward zero
        EXPECT_EQ(psin_table[n], quotient) << "entry " << n;
    }
}

}  // namespace
}  // namespace lissajous_test
