#include "pass_times.h"

#include <cmath>
#include <sstream>

namespace testpat::e2e {

namespace {

// Wide margins: a twelfth of the passes an odd number of refreshes apart
// (nearly all are while the program keeps up, a sixth or more on a machine
// whose every processor is busy; a display of half the rate leaves none),
// and fewer one faster period apart (pacing by something faster makes
// nearly all so).
constexpr double kLeastShare = 1.0 / 12;

// The share of intervals within a fifth of a period of a number of periods
// that `counts`.
template <typename Counts>
double share_apart(const std::vector<PassTime>& passes, std::chrono::nanoseconds period,
                   Counts counts) {
    if (passes.size() < 2) return 0;
    const double p = static_cast<double>(period.count());
    int counted = 0;
    for (size_t i = 1; i < passes.size(); ++i) {
        const double interval = static_cast<double>((passes[i] - passes[i - 1]).count());
        const double periods = std::round(interval / p);
        if (periods >= 1 && counts(static_cast<long>(periods)) &&
            std::abs(interval - periods * p) <= p / 5)
            ++counted;
    }
    return static_cast<double>(counted) / static_cast<double>(passes.size() - 1);
}

double ms(std::chrono::nanoseconds d) {
    return static_cast<double>(d.count()) / 1e6;
}

}  // namespace

double share_one_period_apart(const std::vector<PassTime>& passes,
                              std::chrono::nanoseconds period) {
    return share_apart(passes, period, [](long n) { return n == 1; });
}

double share_odd_periods_apart(const std::vector<PassTime>& passes,
                               std::chrono::nanoseconds period) {
    return share_apart(passes, period, [](long n) { return n % 2 == 1; });
}

std::string paced_by_display(const std::vector<PassTime>& passes, std::chrono::nanoseconds period,
                             const std::vector<std::chrono::nanoseconds>& others) {
    const double expected = share_odd_periods_apart(passes, period);
    std::ostringstream why;
    if (expected < kLeastShare)
        why << "only " << std::lround(100 * expected) << " % of the passes came an odd number of "
            << ms(period) << " ms refreshes apart";
    for (const auto other : others) {
        if (other >= period) continue;
        const double faster = share_one_period_apart(passes, other);
        if (faster >= expected)
            why << (why.tellp() > 0 ? "; " : "") << std::lround(100 * faster) << " % came "
                << ms(other) << " ms apart, against " << std::lround(100 * expected) << " % an odd "
                << "number of " << ms(period) << " ms apart";
    }
    return why.str();
}

std::string on_the_clock(const std::vector<PassTime>& passes, std::chrono::nanoseconds period,
                         std::chrono::nanoseconds tolerance) {
    for (size_t i = 1; i < passes.size(); ++i) {
        const auto interval = passes[i] - passes[i - 1];
        const auto rest = interval % period;
        const bool whole =
            interval >= period - tolerance && (rest <= tolerance || period - rest <= tolerance);
        if (!whole) {
            std::ostringstream why;
            why << "pass " << i << " came " << ms(interval) << " ms after the one before, not a "
                << "whole number of " << ms(period) << " ms frames";
            return why.str();
        }
    }
    return "";
}

}  // namespace testpat::e2e
