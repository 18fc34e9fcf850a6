/*
 * Follows the window from picture to picture and keeps at most one CRTC switched. show() filters
 * out calls that change nothing, finds the CRTC under the window and hands over to switch_to() or
 * give_back(). `held_` is the desktop's configuration while a CRTC is switched, `showing_` the
 * mode it runs, and `refused_` ends all further tries after the first failure. The watcher, if
 * there is one, is kept in step with `held_`, so that it can give the desktop back when this
 * process no longer can.
 */
#include "host/vga_modes/x11_vga_modes.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cmath>
#include <utility>

#include "host/x11/randr_monitors.h"

namespace platform::host::vga_modes {

namespace {

// RandR works per X screen, so the window's own root is wanted; the default root stands in when
// the window can't be read.
Xid root_of(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) return DefaultRootWindow(display);
    return attributes.root;
}

}  // namespace

X11VgaModes::X11VgaModes(SDL_Window* window, Display* display, Xid x_window,
                         watcher::GiveBackWatcher* watcher)
    : window_(window),
      display_(display),
      watcher_(watcher),
      randr_(display, root_of(display, x_window)),
      display_name_(DisplayString(display)) {
    if (const std::string why = randr_.unavailable(); !why.empty()) {
        refused_ = true;
        say_desktop_mode_kept(why);
    }
}

X11VgaModes::~X11VgaModes() {
    // If the watcher takes the line, the CRTC is left as it is for the watcher to restore. Without
    // a watcher, or if it doesn't accept, the change is made here.
    if (!held_) return;
    // Once testpat has gone, so its exit waits for no mode change.
    if (watcher_ != nullptr && watcher_->hold(to_line({display_name_, *held_}))) return;
    randr_.give_back(*held_);
    XFlush(display_);
}

std::optional<int> X11VgaModes::refresh_hz() const {
    if (!showing_) return {};
    // Computed from the signal rather than asked of the server: 59.94 Hz is returned as 60, 70.09
    // as 70.
    return static_cast<int>(std::lround(vga_modes::refresh_hz(vga_signal(*showing_))));
}

bool X11VgaModes::show(std::optional<vga::Mode> mode) {
    const Shown now{mode, SDL_GetWindowDisplayIndex(window_)};
    // Taken and cleared before the early return, so one refit request is good for one call.
    const bool refit = std::exchange(refit_, false);
    if (refused_ || (now == last_ && !refit)) return false;
    // Only another mode on the display switched already: the same CRTC.
    const bool same_display = held_ && last_ && last_->display == now.display && !refit;
    last_ = now;
    if (!mode) return give_back(false);
    // On the same display the CRTC and its desktop area are reused without asking the server
    // again; a refit looks them up anew.
    return switch_to(*mode, same_display ? MonitorCrtc{held_->crtc, held_area_, ""}
                                         : crtc_of_display(now.display));
}

MonitorCrtc X11VgaModes::crtc_of_display(int display) {
    const MonitorCrtc nowhere{0, {}, "no output of the X server shows the window"};
    // Where the server has monitors, they are the displays.
    if (const auto monitors = x11::randr_monitors(display_, randr_.root())) {
        SDL_Rect window{};
        SDL_GetWindowPosition(window_, &window.x, &window.y);
        SDL_GetWindowSize(window_, &window.w, &window.h);
        // The centre decides for a window that spans two monitors: 1920x1080 at (1920, 0) has its
        // centre at (2880, 540), on the right-hand one. If monitors overlap, the first in the list
        // wins.
        const SDL_Point centre{window.x + window.w / 2, window.y + window.h / 2};
        for (size_t i = 0; i < monitors->size(); ++i) {
            const x11::RandrMonitor& m = (*monitors)[i];
            const SDL_Rect area{m.x, m.y, m.width, m.height};
            if (!SDL_PointInRect(&centre, &area)) continue;
            std::vector<CrtcPicture> crtcs = randr_.crtc_pictures();
            // The server now reports this CRTC's smaller VGA picture, so the area from before the
            // switch is passed along with it.
            for (CrtcPicture& crtc : crtcs)
                if (held_ && crtc.crtc == held_->crtc) crtc.desktop_area = held_area_;
            return crtc_of_monitor(m, static_cast<int>(i) + 1, crtcs,
                                   [this](Xid output) { return randr_.output_name(output); });
        }
        return nowhere;
    }
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(display, &bounds) != 0) return {0, {}, "SDL knows no display there"};
    // Without monitors, the display is matched to a CRTC by its top left corner alone.
    const Xid crtc = randr_.crtc_at(bounds.x, bounds.y);
    return crtc != 0 ? MonitorCrtc{crtc, {bounds.x, bounds.y, bounds.w, bounds.h}, ""} : nowhere;
}

bool X11VgaModes::switch_to(vga::Mode mode, const MonitorCrtc& found) {
    // The window has left the display that was switched: that one gets its
    // mode back, the window staying where it is now.
    if (held_ && held_->crtc != found.crtc) give_back(false);
    if (found.crtc == 0) return refuse(found.why);
    const Xid crtc = found.crtc;
    // Captured once, before the first change. Going from one VGA mode to another keeps this
    // capture; a new one would record the VGA mode as the desktop's.
    if (!held_) {
        held_ = randr_.capture(crtc);
        if (!held_) return refuse("the output showing the window went away");
        held_area_ = found.area;
        // The watcher has the configuration before anything is changed.
        hold();
    }
    if (showing_ != mode) {
        // Cleared first, so no mode is reported as showing while the switch is under way.
        showing_.reset();
        const std::string why =
            randr_.switch_to(vga_signal(mode), *held_, [this](const DesktopConfig&) { hold(); });
        if (!why.empty()) return refuse(why);
        showing_ = mode;
    }
    // Reached even when the mode was running already, since the window may have been refitted to
    // the desktop's size.
    if (const std::optional<Area> area = randr_.area_of(crtc)) fit_window(*area);
    return true;
}

bool X11VgaModes::give_back(bool fit) {
    if (!held_) return false;
    // Copied out, because `held_` is emptied before the window is fitted.
    const Xid crtc = held_->crtc;
    randr_.give_back(*held_);
    held_.reset();
    showing_.reset();
    // Only after the desktop is back: if the process died before this, the watcher would still
    // hold the configuration.
    if (watcher_ != nullptr) watcher_->release();
    if (fit)
        if (const std::optional<Area> area = randr_.area_of(crtc)) fit_window(*area);
    return true;
}

bool X11VgaModes::refuse(const std::string& why) {
    say_desktop_mode_kept(why);
    // Never cleared here, so show() returns at once from now on and the message isn't repeated.
    refused_ = true;
    give_back(true);
    return true;
}

// The watcher learns every change before the next one is made.
void X11VgaModes::hold() {
    if (watcher_ != nullptr && held_) watcher_->hold(to_line({display_name_, *held_}));
}

void X11VgaModes::fit_window(const Area& area) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return;
    // Sent to the X server directly, because SDL still takes the display to have the desktop's
    // mode.
    XMoveResizeWindow(display_, info.info.x11.window, area.x, area.y,
                      static_cast<unsigned>(area.width), static_cast<unsigned>(area.height));
    // The server's answer, read now, gives SDL the window's new size
    // before the picture is drawn for it; the events wait in SDL's queue.
    XSync(display_, False);
    SDL_PumpEvents();
}

}  // namespace platform::host::vga_modes
