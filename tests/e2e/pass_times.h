// What the times of an animation's passes (the vertical blanks the program
// waited for) say about what paced them, judged so that a busy machine,
// which makes passes late and skips some, does not change the answer:
//
// - A display paces them: the passes fall on its refreshes, one refresh
//   apart while the program keeps up; a busy machine makes it skip some,
//   so that others are two, three or more apart, and late wake-ups add
//   some jitter. Passes an odd number of refreshes apart (one, three,
//   five) are what sets it apart from a display of half its rate, which
//   leaves only even numbers of them; and few come one period of anything
//   faster apart, which the display never shows. Following another
//   display, or the mode's own clock, leaves next to none on an odd
//   number of the expected refreshes on a quiet machine.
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
