#include "host/x11/randr_monitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace platform::host::x11 {

std::optional<std::vector<RandrMonitor>> randr_monitors(Display* display, Xid window) {
    // Xlib keeps the answers of the connection's first questions: no round
    // trip.
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    if (!XRRQueryExtension(display, &event_base, &error_base) ||
        !XRRQueryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 5))
        return std::nullopt;
    // Several X screens each have monitors of their own, at places of
    // their own, which no window can move between.
    if (ScreenCount(display) != 1) return std::nullopt;
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, window, True, &count);
    if (monitors == nullptr) return std::nullopt;
    std::vector<RandrMonitor> found;
    for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& m = monitors[i];
        if (m.width <= 0 || m.height <= 0) continue;
        found.push_back({m.x, m.y, m.width, m.height, {m.outputs, m.outputs + m.noutput}});
    }
    XRRFreeMonitors(monitors);
    if (found.empty()) return std::nullopt;
    return found;
}

}  // namespace platform::host::x11
