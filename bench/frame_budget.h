// Reporting against the frame budget: every benchmark here sets the counter
// "budget" to its time as a fraction of one 60 Hz frame.
#pragma once

#include <benchmark/benchmark.h>

namespace testpat::bench {

inline constexpr double kFrameBudgetSeconds = 1.0 / 60.0;

// Sets the iteration's manual time and the budget counter, averaged over
// the run so far.
void report_frame_time(benchmark::State& state, double seconds);

}  // namespace testpat::bench
