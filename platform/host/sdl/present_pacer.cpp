#include "host/sdl/present_pacer.h"

namespace platform::host::sdl {

bool PresentPacer::returned_at_vblank(vga::TimePoint previous, vga::TimePoint start,
                                      vga::TimePoint end, vga::Duration display_period) {
    if (!display_paces_) return false;
    // A program that took longer than a frame may have missed the blank the
    // present would have waited for: such a present tells nothing.
    if (start - previous >= display_period) return true;
    if (end - previous >= display_period * 3 / 4) {
        quick_presents_ = 0;
        return true;
    }
    if (++quick_presents_ >= kQuickPresentsBeforeClock) display_paces_ = false;
    return false;
}

void PresentPacer::trust_display(bool display_can_pace) {
    display_paces_ = display_can_pace;
    quick_presents_ = 0;
}

}  // namespace platform::host::sdl
