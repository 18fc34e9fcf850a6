// The monitors of an X screen as RandR 1.5 has them: what a person sees as
// one display, which may join several outputs (the tiles of a tiled panel)
// or be part of one (a wide panel split in two, xrandr --setmonitor). The
// SDL host counts its displays by them; the VGA's modes ask which outputs
// make each one.
#pragma once

#include <optional>
#include <vector>

struct _XDisplay;

namespace platform::host::x11 {

// An X resource id (XID), without Xlib's header.
using Xid = unsigned long;

struct RandrMonitor {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // The outputs RandR says make it, in its order; none for a monitor
    // that was given none, which is then part of whatever shows its area.
    std::vector<Xid> outputs;
};

// The monitors of the X screen `window` is on, primary first, those with an
// area only (one whose outputs are all off has none). Nothing when the
// server has no RandR 1.5, the X display has several screens, or there is
// no monitor with an area.
std::optional<std::vector<RandrMonitor>> randr_monitors(_XDisplay* display, Xid window);

}  // namespace platform::host::x11
