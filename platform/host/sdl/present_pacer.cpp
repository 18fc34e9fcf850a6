#include "host/sdl/present_pacer.h"

namespace platform::host::sdl {

bool PresentPacer::returned_at_vblank(vga::TimePoint previous, vga::TimePoint start,
                                      vga::TimePoint end, vga::Duration display_period) {
    if (!display_paces()) return false;
    // A program that took longer than a frame may have missed the blank the
    // present would have waited for: such a present tells nothing.
    if (start - previous >= display_period) return true;
    const bool did_not_wait = end - previous < display_period * 3 / 4;
    const bool held_too_long = end - start > kHeldFrames * display_period;
    if ((!did_not_wait && !held_too_long) || frames_confirmed_) {
        misses_ = 0;
        return true;
    }
    if (++misses_ >= kMissesBeforeClock) {
        trusted_ = false;
        return false;
    }
    return true;
}

void PresentPacer::trust_display(bool display_can_pace) {
    trusted_ = display_can_pace;
    misses_ = 0;
}

}  // namespace platform::host::sdl
