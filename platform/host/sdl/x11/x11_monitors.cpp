#include "host/sdl/x11/x11_monitors.h"

#include "host/sdl/x11/x11_native.h"
#include "host/x11/randr_monitors.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/extensions/Xrandr.h>
#endif

namespace platform::host::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {
// The connection's first RandR event number, or -1 without RandR. One X
// connection a process: SDL's.
int randr_event_base = -1;
}  // namespace

void listen_for_monitor_changes(SDL_Window* window) {
    const auto x = x11_native_of(window);
    if (!x) return;
    int error_base = 0;
    if (!XRRQueryExtension(x->display, &randr_event_base, &error_base)) {
        randr_event_base = -1;
        return;
    }
    const ::Window root = DefaultRootWindow(x->display);
    // Each mask replaces the one SDL gave for the same window: SDL's are
    // kept in them. The root window's own news of its new size comes
    // whichever way the screen changed.
    XRRSelectInput(x->display, root,
                   RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(x->display, root, &attributes))
        XSelectInput(x->display, root, attributes.your_event_mask | StructureNotifyMask);
}

bool monitors_changed_by(const SDL_Event& event) {
    if (randr_event_base < 0 || event.type != SDL_SYSWMEVENT ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    // The screen's size, or an output's CRTC or mode.
    if (x.type == ConfigureNotify)
        return x.xconfigure.window == x.xconfigure.event &&
               x.xconfigure.window == DefaultRootWindow(x.xany.display);
    return x.type == randr_event_base + RRScreenChangeNotify ||
           x.type == randr_event_base + RRNotify;
}

std::optional<std::vector<SDL_Rect>> x11_monitors(SDL_Window* window) {
    const auto x = x11_native_of(window);
    if (!x) return std::nullopt;
    // Where there are several X screens, SDL's displays, one list across
    // them, stay the displays.
    const auto monitors = x11::randr_monitors(x->display, x->window);
    if (!monitors) return std::nullopt;
    std::vector<SDL_Rect> areas;
    for (const x11::RandrMonitor& m : *monitors)
        areas.push_back({m.x, m.y, m.width, m.height});
    return areas;
}

std::optional<SDL_Rect> monitor_now_under(SDL_Window* window) {
    const auto x = x11_native_of(window);
    if (!x || randr_event_base < 0) return std::nullopt;
    int at_x = 0;
    int at_y = 0;
    SDL_GetWindowPosition(window, &at_x, &at_y);
    XRRScreenResources* resources =
        XRRGetScreenResourcesCurrent(x->display, DefaultRootWindow(x->display));
    if (resources == nullptr) return std::nullopt;
    std::optional<SDL_Rect> found;
    for (int i = 0; i < resources->ncrtc && !found; ++i) {
        XRRCrtcInfo* crtc = XRRGetCrtcInfo(x->display, resources, resources->crtcs[i]);
        if (crtc == nullptr) continue;
        const int width = static_cast<int>(crtc->width);
        const int height = static_cast<int>(crtc->height);
        if (crtc->mode != 0 && at_x >= crtc->x && at_x < crtc->x + width && at_y >= crtc->y &&
            at_y < crtc->y + height)
            found = SDL_Rect{crtc->x, crtc->y, width, height};
        XRRFreeCrtcInfo(crtc);
    }
    XRRFreeScreenResources(resources);
    return found;
}

#else

void listen_for_monitor_changes(SDL_Window*) {}
bool monitors_changed_by(const SDL_Event&) {
    return false;
}
std::optional<std::vector<SDL_Rect>> x11_monitors(SDL_Window*) {
    return std::nullopt;
}
std::optional<SDL_Rect> monitor_now_under(SDL_Window*) {
    return std::nullopt;
}

#endif

}  // namespace platform::host::sdl
