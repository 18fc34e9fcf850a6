// Whether the screen's vertical blanks pace the program, or the host's
// clock must.
//
// A KMS driver that knows its display's blanks reports every flip there,
// one refresh apart. Some drivers only pretend (virtual GPUs whose host
// refreshes on a timer of its own): their flips complete at once. A few
// reports in a row much closer than a refresh apart hand the pacing to the
// clock, which keeps it for the rest of the run.
#pragma once

#include "vga/retrace.h"

namespace platform::host::console_host {

class BlankPacer {
  public:
    static constexpr int kEarlyReportsBeforeClock = 6;

    explicit BlankPacer(bool screen_reports_blanks) : trusted_(screen_reports_blanks) {}

    bool screen_paces() const { return trusted_; }
    // The screen reported a blank at `at`; the one before was at `previous`
    // and it refreshes every `period`.
    void reported(vga::TimePoint previous, vga::TimePoint at, vga::Duration period);
    // The screen cannot report blanks after all.
    void distrust() { trusted_ = false; }

  private:
    bool trusted_;
    int early_ = 0;
};

}  // namespace platform::host::console_host
