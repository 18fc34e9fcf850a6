#include "frame_budget.h"

namespace testpat::bench {

void report_frame_time(benchmark::State& state, double seconds) {
    state.SetIterationTime(seconds);
    state.counters["budget"] =
        benchmark::Counter(seconds / kFrameBudgetSeconds, benchmark::Counter::kAvgIterations);
}

}  // namespace testpat::bench
