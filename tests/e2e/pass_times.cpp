#include "pass_times.h"

#include <cmath>
#include <sstream>

namespace testpat::e2e {

namespace {

// Wide margins: a quarter of the passes one refresh apart (while the
// program keeps up nearly all are), and fewer one faster period apart
// (pacing by something faster makes nearly all so, and next to none one
// refresh apart).
constexpr double kLeastShare = 0.25;

double ms(std::chrono::nanoseconds d) {
    return static_cast<double>(d.count()) / 1e6;
}

}  // namespace

double share_one_period_apart(const std::vector<PassTime>& passes,
                              std::chrono::nanoseconds period) {
    if (passes.size() < 2) return 0;
    const double p = static_cast<double>(period.count());
    int one = 0;
    for (size_t i = 1; i < passes.size(); ++i) {
        const double interval = static_cast<double>((passes[i] - passes[i - 1]).count());
        if (std::abs(interval - p) <= p / 5) ++one;
    }
    return static_cast<double>(one) / static_cast<double>(passes.size() - 1);
}

std::string paced_by_display(const std::vector<PassTime>& passes, std::chrono::nanoseconds period,
                             const std::vector<std::chrono::nanoseconds>& others) {
    const double expected = share_one_period_apart(passes, period);
    std::ostringstream why;
    if (expected < kLeastShare)
        why << "only " << std::lround(100 * expected) << " % of the passes came one " << ms(period)
            << " ms refresh apart";
    for (const auto other : others) {
        if (other >= period) continue;
        const double faster = share_one_period_apart(passes, other);
        if (faster >= expected)
            why << (why.tellp() > 0 ? "; " : "") << std::lround(100 * faster) << " % came "
                << ms(other) << " ms apart, against " << std::lround(100 * expected) << " % "
                << ms(period) << " ms apart";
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
