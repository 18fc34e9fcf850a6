// Which CRTC can carry the VGA's signal for a display that is a RandR
// monitor: only one whose picture is the whole monitor. A monitor of
// several (the tiles of a tiled panel) would get the signal on one tile, a
// 640x480 picture on half the panel; switching the output a monitor is part
// of (a wide panel split in two) would take the other part's picture with
// it. Those keep the desktop's mode, for a reason a person can read.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/vga_modes/randr_switch.h"
#include "host/x11/randr_monitors.h"

namespace platform::host::vga_modes {

struct MonitorCrtc {
    Xid crtc = 0;     // the one whose picture is the monitor, or 0
    Area area;        // the monitor's, which is that picture on the desktop
    std::string why;  // when there is none
};

// For `monitor`, display `number` as the user counts them, among the
// active CRTCs `crtcs`; `name_of` gives an output's name, asked for only
// when there is no such CRTC.
MonitorCrtc crtc_of_monitor(const x11::RandrMonitor& monitor, int number,
                            const std::vector<CrtcPicture>& crtcs,
                            const std::function<std::string(Xid)>& name_of);

}  // namespace platform::host::vga_modes
