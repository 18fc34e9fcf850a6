// One CRTC of an X screen switched to a VGA signal with RandR 1.3, and the
// desktop's configuration given back.
//
// A switch uses a mode the CRTC's outputs list with that signal; failing
// that, one the server knows, added to their lists; failing that, a new
// one ("VGA-720x400"). The screen is kept exactly as large as the CRTCs'
// pictures together, as xrandr keeps it, so the root window is what the
// monitors show. Every change is recorded in the DesktopConfig before the
// next is made, so what was changed can be given back even if testpat dies
// half-way. Giving back puts the CRTC's own mode back only while it still
// runs one of the VGA's signals: a configuration someone else has made
// since is left alone.
//
// Requests the server refuses are caught (Xlib would otherwise end the
// process on the first one) and become a reason, a few words for a person.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/vga_modes/desktop_config.h"
#include "host/vga_modes/signal_timing.h"

struct _XDisplay;

namespace platform::host::vga_modes {

struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Area&) const = default;
};

// An active CRTC: where its picture is on the screen, and the outputs that
// show it.
struct CrtcPicture {
    Xid crtc = 0;
    Area area;
    std::vector<Xid> outputs;
    // While it runs a VGA signal, where its picture was on the desktop: a
    // monitor set over the output by hand keeps that size.
    std::optional<Area> desktop_area = std::nullopt;
};

class RandrSwitch {
  public:
    // The X screen whose root window is `root`, on `display`'s connection.
    RandrSwitch(_XDisplay* display, Xid root);

    Xid root() const { return root_; }

    // Why the server cannot switch modes, or empty.
    std::string unavailable();

    // The active CRTC whose picture begins at (x, y), or 0.
    Xid crtc_at(int x, int y);
    // Every active CRTC, in the server's order.
    std::vector<CrtcPicture> crtc_pictures();
    // What the server calls `output`.
    std::string output_name(Xid output);
    // The desktop's configuration of `crtc`, or nullopt when it is gone.
    std::optional<DesktopConfig> capture(Xid crtc);
    // Where `crtc`'s picture is now on the screen.
    std::optional<Area> area_of(Xid crtc);

    // Runs `held.crtc` at `signal`, recording in `held` what it adds and
    // calling `noted` after each change. Empty when done, or why not.
    using Noted = std::function<void(const DesktopConfig&)>;
    std::string switch_to(const Signal& signal, DesktopConfig& held, const Noted& noted);

    void give_back(const DesktopConfig& held);

  private:
    _XDisplay* display_;
    Xid root_;
};

// What the desktop watcher does with the line it holds: connects to that
// display and gives the configuration back. Quiet: the watcher has no one
// to tell.
void give_back_held_desktop(const std::string& line);

}  // namespace platform::host::vga_modes
