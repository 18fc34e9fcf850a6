// Whether the screen's vertical blanks pace the program, or the host's
// clock must.
//
// A KMS driver that knows its display's blanks stamps every flip with the
// blank it went up at, so two reports lie a whole number of refreshes
// apart, however late the program comes to them. Some drivers only pretend
// (virtual GPUs whose host refreshes on a timer of its own): their flips
// complete at once, stamped whenever that was. Half of the last dozen
// reports off the display's beat hand the pacing to the clock, which keeps
// it for the rest of the run; the first report after a mode change is off
// it too, so one miss never decides.
#pragma once

#include <bitset>

#include "vga/retrace.h"

namespace platform::host::console_host {

class BlankPacer {
  public:
    static constexpr int kReportsLookedAt = 12;
    static constexpr int kOffBeatBeforeClock = 6;

    explicit BlankPacer(bool screen_reports_blanks) : trusted_(screen_reports_blanks) {}

    bool screen_paces() const { return trusted_; }
    // The screen reported a blank at `at`; the one before was at `previous`
    // and it refreshes every `period`.
    void reported(vga::TimePoint previous, vga::TimePoint at, vga::Duration period);
    // The screen cannot report blanks after all.
    void distrust() { trusted_ = false; }

  private:
    bool trusted_;
    std::bitset<kReportsLookedAt> off_beat_;
    int next_ = 0;
};

}  // namespace platform::host::console_host
