// The display went away: the first reason why, kept for the program, which
// hears of it at the next event it waits for or polls.
#pragma once

#include <string>

#include "host/host.h"

namespace platform::host::sdl {

class DisplayLoss {
  public:
    // `what` is SDL's error, perhaps empty; a later loss keeps the first.
    void note(const std::string& what) {
        if (reason_.empty()) reason_ = "the display was lost" + (what.empty() ? "" : ": " + what);
    }
    bool happened() const { return !reason_.empty(); }
    // True when there was a loss to tell `sink` of.
    bool deliver(EventSink& sink) const {
        if (reason_.empty()) return false;
        sink.on_display_lost(reason_);
        return true;
    }

  private:
    std::string reason_;
};

}  // namespace platform::host::sdl
