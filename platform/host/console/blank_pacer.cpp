#include "host/console/blank_pacer.h"

namespace platform::host::console_host {

void BlankPacer::reported(vga::TimePoint previous, vga::TimePoint at, vga::Duration period) {
    if (!trusted_) return;
    if (at - previous >= period / 2) {
        early_ = 0;
        return;
    }
    if (++early_ >= kEarlyReportsBeforeClock) trusted_ = false;
}

}  // namespace platform::host::console_host
