// How the picture is laid on a display or window; the host's choice, never
// the program's.
#pragma once

namespace platform::host {

enum class Presentation {
    Fill,     // the largest 4:3 area, as a monitor shows every VGA mode
    Integer,  // the largest whole multiple of 640x480 that fits
    Stretch,  // the whole display, its shape not kept
};

// What the host's key (Alt+S) steps to: fill, integer, stretch, and round.
constexpr Presentation next_presentation(Presentation now) {
    switch (now) {
        case Presentation::Fill:
            return Presentation::Integer;
        case Presentation::Integer:
            return Presentation::Stretch;
        case Presentation::Stretch:
            break;
    }
    return Presentation::Fill;
}

}  // namespace platform::host
