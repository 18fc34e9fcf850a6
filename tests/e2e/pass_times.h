// What the times of an animation's passes (the vertical blanks the program
// waited for) say about what paced them, judged so that a busy machine,
// which makes passes late and skips some, does not change the answer:
//
// - A display paces them: the passes fall on its refreshes, so a good
//   share of them come one refresh after the one before (a busy machine
//   makes others two or three refreshes apart, or off by some jitter), and
//   fewer come one period of anything faster apart, which the display
//   never shows. Following a display of another rate, or the mode's own
//   clock, leaves next to none one of the expected refreshes apart, or
//   nearly all one faster period apart.
// - The mode's own clock paces them: each blank is a whole number of the
//   mode's periods after the one before, to the nanosecond, since the host
//   computes them however late it wakes.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace testpat::e2e {

using PassTime = std::chrono::steady_clock::time_point;

// The share of the intervals between `passes` that are one `period` long,
// to within a fifth of it.
double share_one_period_apart(const std::vector<PassTime>& passes, std::chrono::nanoseconds period);

// Empty when `passes` look paced by a display refreshing every `period`
// rather than by anything refreshing every one of `others` (the other
// displays', the mode's clock); otherwise why not, with the shares.
std::string paced_by_display(const std::vector<PassTime>& passes, std::chrono::nanoseconds period,
                             const std::vector<std::chrono::nanoseconds>& others);

// Empty when every pass of `passes` is a whole number (one or more) of
// `period` after the one before, to within `tolerance`; otherwise the
// first that is not.
std::string on_the_clock(const std::vector<PassTime>& passes, std::chrono::nanoseconds period,
                         std::chrono::nanoseconds tolerance = std::chrono::microseconds{1});

}  // namespace testpat::e2e
