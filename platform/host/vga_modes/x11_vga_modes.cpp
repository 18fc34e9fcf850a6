#include "host/vga_modes/x11_vga_modes.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cmath>
#include <utility>

namespace platform::host::vga_modes {

namespace {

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
    if (!held_) return;
    // Once testpat has gone, so its exit waits for no mode change.
    if (watcher_ != nullptr && watcher_->hold(to_line({display_name_, *held_}))) return;
    randr_.give_back(*held_);
    XFlush(display_);
}

std::optional<int> X11VgaModes::refresh_hz() const {
    if (!showing_) return {};
    return static_cast<int>(std::lround(vga_modes::refresh_hz(vga_signal(*showing_))));
}

bool X11VgaModes::show(std::optional<vga::Mode> mode) {
    const Shown now{mode, SDL_GetWindowDisplayIndex(window_)};
    const bool refit = std::exchange(refit_, false);
    if (refused_ || (now == last_ && !refit)) return false;
    last_ = now;
    if (!mode) return give_back(false);
    return switch_to(*mode, now.display);
}

bool X11VgaModes::switch_to(vga::Mode mode, int display) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(display, &bounds) != 0) return refuse("SDL knows no display there");
    const Xid crtc = randr_.crtc_at(bounds.x, bounds.y);
    if (crtc == 0) return refuse("no output of the X server shows the window");
    if (held_ && held_->crtc != crtc) give_back(false);
    if (!held_) {
        held_ = randr_.capture(crtc);
        if (!held_) return refuse("the output showing the window went away");
        hold();
    }
    if (showing_ != mode) {
        showing_.reset();
        const std::string why =
            randr_.switch_to(vga_signal(mode), *held_, [this](const DesktopConfig&) { hold(); });
        if (!why.empty()) return refuse(why);
        showing_ = mode;
    }
    if (const std::optional<Area> area = randr_.area_of(crtc)) fit_window(*area);
    return true;
}

bool X11VgaModes::give_back(bool fit) {
    if (!held_) return false;
    const Xid crtc = held_->crtc;
    randr_.give_back(*held_);
    held_.reset();
    showing_.reset();
    if (watcher_ != nullptr) watcher_->release();
    if (fit)
        if (const std::optional<Area> area = randr_.area_of(crtc)) fit_window(*area);
    return true;
}

bool X11VgaModes::refuse(const std::string& why) {
    say_desktop_mode_kept(why);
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
    XMoveResizeWindow(display_, info.info.x11.window, area.x, area.y,
                      static_cast<unsigned>(area.width), static_cast<unsigned>(area.height));
    // The server's answer, read now, gives SDL the window's new size
    // before the picture is drawn for it; the events wait in SDL's queue.
    XSync(display_, False);
    SDL_PumpEvents();
}

}  // namespace platform::host::vga_modes
