#include "frame_budget.h"

namespace testpat::bench {

void report_frame_time(benchmark::State& state, double seconds) {
    state.SetIterationTime(seconds);
    // Summed here, divided by the iterations when reported: the mean.
    auto& budget = state.counters["budget"];
    budget.flags = benchmark::Counter::kAvgIterations;
    budget.value += seconds / kFrameBudgetSeconds;
}

}  // namespace testpat::bench
