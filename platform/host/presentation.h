// How a host fits the adapter's picture on its display or window.
#pragma once

namespace platform::host {

enum class Presentation {
    Fill,     // the largest 4:3 area, centred, as a monitor shows every mode
    Integer,  // the largest whole multiple that fits, centred
    Stretch,  // the whole display, its shape not kept
};

}  // namespace platform::host
