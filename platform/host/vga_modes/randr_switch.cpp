/*
 * Reads and changes one CRTC through RandR, with each public method taking a fresh copy of the
 * server's resources and an ErrorTrap that turns X errors into a value. capture() fills the
 * DesktopConfig that the others work from, so it has to run while the CRTC still has the desktop's
 * mode. switch_to() finds or makes a mode, adds it to the outputs and sets it, noting each
 * addition in that config; give_back() undoes this in reverse. Both end in set_crtc(), which keeps
 * the screen large enough at each step. give_back_held_desktop() does the undoing from another
 * connection, given only a line of text.
 */
#include "host/vga_modes/randr_switch.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace platform::host::vga_modes {

namespace {

// Xlib's error handlers take no context: the first error code since the
// trap was last read.
int trapped_error = 0;

// Later errors are often consequences of the first, so only the first is kept. Xlib ignores the
// returned value.
int trap_error(Display*, XErrorEvent* error) {
    if (trapped_error == 0) trapped_error = error->error_code;
    return 0;
}

// Catches the errors of the requests made while it stands.
class ErrorTrap {
  public:
    // Requests are buffered and their errors arrive later. This sync lets those of earlier
    // requests reach the previous handler before the trap takes over.
    explicit ErrorTrap(Display* display) : display_(display) {
        XSync(display_, False);
        trapped_error = 0;
        previous_ = XSetErrorHandler(&trap_error);
    }
    // Waits for the answers to the last trapped requests while the trap still stands; otherwise
    // their errors would reach the previous handler, and Xlib's default one ends the process.
    ~ErrorTrap() {
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    // A copy would put the previous handler back a second time, perhaps while another trap stands.
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Whether every request since the last look succeeded.
    bool clean() {
        // The round trip makes the server answer everything sent so far. Reading also resets the
        // code, so the next call speaks only of requests made after this one.
        XSync(display_, False);
        return std::exchange(trapped_error, 0) == 0;
    }

  private:
    Display* display_;
    XErrorHandler previous_;
};

using Resources = std::unique_ptr<XRRScreenResources, decltype(&XRRFreeScreenResources)>;
using CrtcInfo = std::unique_ptr<XRRCrtcInfo, decltype(&XRRFreeCrtcInfo)>;
using OutputInfo = std::unique_ptr<XRROutputInfo, decltype(&XRRFreeOutputInfo)>;

// The current configuration, without asking the hardware again (which
// takes a monitor's EDID read on a real display).
Resources resources(Display* display, Xid root) {
    // The pointer is null when the server gives no answer, so callers test it before use; the
    // deleter is not run on null.
    return {XRRGetScreenResourcesCurrent(display, root), &XRRFreeScreenResources};
}

CrtcInfo crtc_info(Display* display, XRRScreenResources* res, Xid crtc) {
    return {XRRGetCrtcInfo(display, res, crtc), &XRRFreeCrtcInfo};
}

// A mode with neither flag is Unspecified, which equals neither polarity of a VGA signal, so such
// a mode does not match one.
Polarity polarity(unsigned long flags, unsigned long positive, unsigned long negative) {
    if (flags & positive) return Polarity::Positive;
    if (flags & negative) return Polarity::Negative;
    return Polarity::Unspecified;
}

Signal signal_of(const XRRModeInfo& mode) {
    Signal s;
    // Rounds hertz to the nearest kilohertz: 28'321'600 Hz becomes 28'322, where plain division
    // would give 28'321.
    s.clock_khz = static_cast<long>((mode.dotClock + 500) / 1000);
    s.h_visible = static_cast<int>(mode.width);
    s.h_sync_start = static_cast<int>(mode.hSyncStart);
    s.h_sync_end = static_cast<int>(mode.hSyncEnd);
    s.h_total = static_cast<int>(mode.hTotal);
    s.v_visible = static_cast<int>(mode.height);
    s.v_sync_start = static_cast<int>(mode.vSyncStart);
    s.v_sync_end = static_cast<int>(mode.vSyncEnd);
    s.v_total = static_cast<int>(mode.vTotal);
    s.h_sync = polarity(mode.modeFlags, RR_HSyncPositive, RR_HSyncNegative);
    s.v_sync = polarity(mode.modeFlags, RR_VSyncPositive, RR_VSyncNegative);
    s.interlaced_or_doubled = (mode.modeFlags & (RR_Interlace | RR_DoubleScan)) != 0;
    return s;
}

// The result points into `res` and is valid only as long as that is. An id that isn't in the list,
// such as the 0 of a CRTC that is off, gives nullptr.
const XRRModeInfo* find_mode(const XRRScreenResources* res, Xid id) {
    for (int i = 0; i < res->nmode; ++i)
        if (res->modes[i].id == id) return &res->modes[i];
    return nullptr;
}

// Compares timings, not ids or names, so it recognises a mode the display listed itself as well as
// one made by switch_to().
bool is_vga_signal(const XRRModeInfo& mode) {
    const Signal s = signal_of(mode);
    for (const vga::Mode m :
         {vga::Mode::Text80x25, vga::Mode::Graphics640x350, vga::Mode::Graphics640x480})
        if (same_signal(s, vga_signal(m))) return true;
    return false;
}

// The screen area of a picture of `width` x `height` at (x, y), turned.
Area turned(int x, int y, int width, int height, int rotation) {
    // Only quarter turns swap the sides: 720x400 turned by 90 degrees covers 400x720 of the
    // screen, while a half turn still covers 720x400.
    if (rotation & (RR_Rotate_90 | RR_Rotate_270)) std::swap(width, height);
    return {x, y, width, height};
}

struct Size {
    int width = 0;
    int height = 0;
};

// The screen that holds every CRTC's picture, `crtc`'s being `area`.
Size screen_holding(Display* display, XRRScreenResources* res, Xid crtc, Area area) {
    // The screen begins at (0, 0), so its size is the furthest right and bottom edge. With 720x400
    // at the origin and a 1920x1080 picture at (1920, 0), the result is 3840x1080; the gap between
    // them stays.
    Size size{area.x + area.width, area.y + area.height};
    for (int i = 0; i < res->ncrtc; ++i) {
        // The server still reports this CRTC's old picture, which would keep the screen at its old
        // size.
        if (res->crtcs[i] == crtc) continue;
        const CrtcInfo info = crtc_info(display, res, res->crtcs[i]);
        if (!info || info->mode == 0) continue;
        // RandR reports these sizes with the rotation already applied, so they don't go through
        // turned().
        size.width = std::max(size.width, info->x + static_cast<int>(info->width));
        size.height = std::max(size.height, info->y + static_cast<int>(info->height));
    }
    return size;
}

// Asks the server for the root window's geometry, because the size Xlib keeps with the connection
// does not follow a RandR resize by itself.
Size screen_size(Display* display, Xid root) {
    Window ignored_root = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    XGetGeometry(display, root, &ignored_root, &x, &y, &width, &height, &border, &depth);
    return {static_cast<int>(width), static_cast<int>(height)};
}

// Resizes the screen, keeping the physical size per pixel `held` had (or
// 96 dpi where it says none). False when the server refuses.
bool resize_screen(Display* display, Xid root, Size size, const DesktopConfig& held,
                   ErrorTrap& trap) {
    // Scales by the held ratio: 640 pixels, where 1920 measured 508 mm, give 169 mm. The result is
    // at least 1, so a tiny screen is not given a size of zero.
    const auto millimetres = [](int pixels, int held_pixels, int held_mm) {
        if (held_pixels > 0 && held_mm > 0)
            return std::max(1, static_cast<int>(std::lround(1.0 * pixels * held_mm / held_pixels)));
        return std::max(1, static_cast<int>(std::lround(pixels * 25.4 / 96)));
    };
    XRRSetScreenSize(display, root, size.width, size.height,
                     millimetres(size.width, held.screen_width, held.screen_mm_width),
                     millimetres(size.height, held.screen_height, held.screen_mm_height));
    return trap.clean();
}

// Sets `crtc` to `mode`, first enlarging the screen if the picture needs
// more room and afterwards fitting the screen to the pictures.
bool set_crtc(Display* display, Xid root, XRRScreenResources* res, const DesktopConfig& held,
              Xid mode, Area area, Size fitted, ErrorTrap& trap) {
    // `room` is the larger of old and new in each direction, so both the picture before and the
    // one after fit while the CRTC changes. From 1920x1080 down to 720x400 the screen shrinks only
    // at the end; on the way back it grows first and needs no second resize.
    const Size before = screen_size(display, root);
    const Size room{std::max(before.width, fitted.width), std::max(before.height, fitted.height)};
    // The server refuses a CRTC whose picture reaches beyond the screen, so growing has to succeed
    // before the mode is set.
    if ((room.width != before.width || room.height != before.height) &&
        !resize_screen(display, root, room, held, trap))
        return false;
    // Xlib takes a pointer to non-const outputs, and `held` is const here.
    std::vector<RROutput> outputs(held.outputs.begin(), held.outputs.end());
    const Status status = XRRSetCrtcConfig(display, res, held.crtc, CurrentTime, area.x, area.y,
                                           mode, static_cast<Rotation>(held.rotation),
                                           outputs.data(), static_cast<int>(outputs.size()));
    // A refusal can come as an X error or as a status, so both are looked at.
    if (!trap.clean() || status != RRSetConfigSuccess) return false;
    // The mode is already set by now. If this resize is refused, the screen just stays larger than
    // the pictures, and the call still counts as done.
    if (fitted.width != room.width || fitted.height != room.height)
        resize_screen(display, root, fitted, held, trap);
    return true;
}

std::string name_of_output(Display* display, XRRScreenResources* res, Xid output) {
    const OutputInfo info{XRRGetOutputInfo(display, res, output), &XRRFreeOutputInfo};
    return info ? std::string(info->name, static_cast<size_t>(info->nameLen)) : "?";
}

// Asks the server each time, so a mode added to the output since the last call is seen.
bool lists(Display* display, XRRScreenResources* res, Xid output, Xid mode) {
    const OutputInfo info{XRRGetOutputInfo(display, res, output), &XRRFreeOutputInfo};
    return info &&
           std::find(info->modes, info->modes + info->nmode, mode) != info->modes + info->nmode;
}

}  // namespace

RandrSwitch::RandrSwitch(Display* display, Xid root) : display_(display), root_(root) {}

std::string RandrSwitch::unavailable() {
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    if (!XRRQueryExtension(display_, &event_base, &error_base) ||
        !XRRQueryVersion(display_, &major, &minor))
        return "the X server has no RandR";
    // 1.3 reads the configuration without probing the monitors again.
    if (major < 1 || (major == 1 && minor < 3))
        return "the X server's RandR is " + std::to_string(major) + "." + std::to_string(minor) +
               ", older than 1.3";
    return "";
}

// Errors are swallowed by the trap, and a CRTC that can't be read is passed over. Where mirrored
// CRTCs begin at the same point, the first in the server's order is returned.
Xid RandrSwitch::crtc_at(int x, int y) {
    ErrorTrap trap(display_);
    const Resources res = resources(display_, root_);
    if (!res) return 0;
    for (int i = 0; i < res->ncrtc; ++i) {
        const CrtcInfo info = crtc_info(display_, res.get(), res->crtcs[i]);
        if (info && info->mode != 0 && info->noutput > 0 && info->x == x && info->y == y)
            return res->crtcs[i];
    }
    return 0;
}

std::vector<CrtcPicture> RandrSwitch::crtc_pictures() {
    ErrorTrap trap(display_);
    const Resources res = resources(display_, root_);
    if (!res) return {};
    std::vector<CrtcPicture> pictures;
    for (int i = 0; i < res->ncrtc; ++i) {
        const CrtcInfo info = crtc_info(display_, res.get(), res->crtcs[i]);
        if (!info || info->mode == 0 || info->noutput == 0) continue;
        pictures.push_back(
            {res->crtcs[i],
             {info->x, info->y, static_cast<int>(info->width), static_cast<int>(info->height)},
             {info->outputs, info->outputs + info->noutput}});
    }
    // All or nothing: after any error the list might lack a CRTC, so an empty one is returned
    // instead.
    return trap.clean() ? pictures : std::vector<CrtcPicture>{};
}

std::string RandrSwitch::output_name(Xid output) {
    ErrorTrap trap(display_);
    const Resources res = resources(display_, root_);
    const std::string name = res ? name_of_output(display_, res.get(), output) : "?";
    return trap.clean() ? name : "?";
}

std::optional<DesktopConfig> RandrSwitch::capture(Xid crtc) {
    ErrorTrap trap(display_);
    const Resources res = resources(display_, root_);
    if (!res) return {};
    const CrtcInfo info = crtc_info(display_, res.get(), crtc);
    // A CRTC that is off or drives no output has nothing to give back. This also guarantees that
    // `outputs` isn't empty, which switch_to() relies on when it takes the first.
    if (!trap.clean() || !info || info->mode == 0 || info->noutput == 0) return {};
    DesktopConfig config;
    config.root = root_;
    config.crtc = crtc;
    config.mode = info->mode;
    config.x = info->x;
    config.y = info->y;
    config.rotation = info->rotation;
    config.outputs.assign(info->outputs, info->outputs + info->noutput);
    const Size size = screen_size(display_, root_);
    config.screen_width = size.width;
    config.screen_height = size.height;
    // The physical size is kept per screen number, so the number is found through the root window.
    for (int i = 0; i < ScreenCount(display_); ++i) {
        if (RootWindow(display_, i) != root_) continue;
        config.screen_mm_width = DisplayWidthMM(display_, i);
        config.screen_mm_height = DisplayHeightMM(display_, i);
    }
    return config;
}

std::optional<Area> RandrSwitch::area_of(Xid crtc) {
    ErrorTrap trap(display_);
    const Resources res = resources(display_, root_);
    if (!res) return {};
    const CrtcInfo info = crtc_info(display_, res.get(), crtc);
    // A CRTC that is switched off has no picture, hence no area.
    if (!trap.clean() || !info || info->mode == 0) return {};
    return Area{info->x, info->y, static_cast<int>(info->width), static_cast<int>(info->height)};
}

// `held` comes from capture(). On failure nothing is undone here: what was added so far stays
// recorded in `held`, and the caller passes that to give_back().
std::string RandrSwitch::switch_to(const Signal& signal, DesktopConfig& held, const Noted& noted) {
    ErrorTrap trap(display_);
    const Resources res = resources(display_, root_);
    if (!res) return "the X server describes no outputs";
    const std::string output = name_of_output(display_, res.get(), held.outputs.front());
    const std::string wanted = describe(signal);

    // A mode with the signal that every output lists, or any the server has.
    Xid mode = 0;
    // The first match is kept as a fallback, and a later one replaces it only if every output
    // lists it. That choice needs no change to the outputs' lists.
    for (int i = 0; i < res->nmode; ++i) {
        if (!same_signal(signal_of(res->modes[i]), signal)) continue;
        const Xid id = res->modes[i].id;
        const bool listed_by_all =
            std::all_of(held.outputs.begin(), held.outputs.end(),
                        [&](Xid o) { return lists(display_, res.get(), o, id); });
        if (mode == 0 || listed_by_all) mode = id;
        if (listed_by_all) break;
    }
    if (mode == 0) {
        // Xlib is given a pointer into this string, so it must live until the mode has been
        // created.
        std::string name =
            "VGA-" + std::to_string(signal.h_visible) + "x" + std::to_string(signal.v_visible);
        XRRModeInfo info{};
        info.width = static_cast<unsigned>(signal.h_visible);
        info.height = static_cast<unsigned>(signal.v_visible);
        // Back to hertz: 28'322 kHz becomes 28'322'000.
        info.dotClock = static_cast<unsigned long>(signal.clock_khz) * 1000;
        info.hSyncStart = static_cast<unsigned>(signal.h_sync_start);
        info.hSyncEnd = static_cast<unsigned>(signal.h_sync_end);
        info.hTotal = static_cast<unsigned>(signal.h_total);
        info.vSyncStart = static_cast<unsigned>(signal.v_sync_start);
        info.vSyncEnd = static_cast<unsigned>(signal.v_sync_end);
        info.vTotal = static_cast<unsigned>(signal.v_total);
        info.name = name.data();
        info.nameLength = static_cast<unsigned>(name.size());
        // Each direction gets exactly one flag; anything but Positive is sent as negative.
        info.modeFlags =
            (signal.h_sync == Polarity::Positive ? RR_HSyncPositive : RR_HSyncNegative) |
            (signal.v_sync == Polarity::Positive ? RR_VSyncPositive : RR_VSyncNegative);
        mode = XRRCreateMode(display_, root_, &info);
        if (!trap.clean() || mode == 0) return "the X server cannot make a mode of " + wanted;
        // Recorded only once the server has confirmed the mode, so give_back() destroys just the
        // modes made here.
        held.created.push_back(mode);
        noted(held);
    }
    // An output that lists the mode already is skipped and not recorded, so giving back leaves its
    // own list as it was.
    for (const Xid o : held.outputs) {
        if (lists(display_, res.get(), o, mode)) continue;
        XRRAddOutputMode(display_, o, mode);
        if (!trap.clean())
            return "output " + name_of_output(display_, res.get(), o) + " does not take " + wanted;
        held.listed.push_back({o, mode});
        noted(held);
    }

    // The picture keeps its top left corner from the desktop; only its size changes.
    const Area area = turned(held.x, held.y, signal.h_visible, signal.v_visible, held.rotation);
    // Resources made before the mode was: the CRTC accepts it by id.
    const Resources now = resources(display_, root_);
    if (!now) return "the X server describes no outputs";
    if (!set_crtc(display_, root_, now.get(), held, mode, area,
                  screen_holding(display_, now.get(), held.crtc, area), trap))
        return "output " + output + " refuses " + wanted;
    return "";
}

// Works from the server's present state, so it can be called after a switch that failed half-way,
// or twice: when the CRTC no longer runs a VGA signal, only the clearing up is tried. Failures are
// not reported.
void RandrSwitch::give_back(const DesktopConfig& held) {
    ErrorTrap trap(display_);
    const Resources res = resources(display_, root_);
    if (!res) return;
    const CrtcInfo info = crtc_info(display_, res.get(), held.crtc);
    const XRRModeInfo* now = info && trap.clean() ? find_mode(res.get(), info->mode) : nullptr;
    const XRRModeInfo* desktop = find_mode(res.get(), held.mode);
    // Both modes have to be known still, and the present one has to be a VGA signal other than the
    // desktop's own mode. In any other case the CRTC is not touched.
    if (now != nullptr && desktop != nullptr && info->mode != held.mode && is_vga_signal(*now)) {
        const Area area = turned(held.x, held.y, static_cast<int>(desktop->width),
                                 static_cast<int>(desktop->height), held.rotation);
        Size fitted = screen_holding(display_, res.get(), held.crtc, area);
        // The desktop's own screen size, where it still holds every picture.
        fitted.width = std::max(fitted.width, held.screen_width);
        // Taking the larger of the two also covers a CRTC enabled since the capture: a held
        // 1920x1080 becomes 3840x1080 if another picture now ends at 3840.
        fitted.height = std::max(fitted.height, held.screen_height);
        set_crtc(display_, root_, res.get(), held, held.mode, area, fitted, trap);
    }
    // The CRTC comes first, then the lists, then the modes: the server refuses to take away a mode
    // that is still in use.
    for (const DesktopConfig::Listed& listed : held.listed) {
        XRRDeleteOutputMode(display_, listed.output, listed.mode);
        // Reads the error away, so a refused removal doesn't stop the rest.
        trap.clean();
    }
    for (const Xid mode : held.created) {
        XRRDestroyMode(display_, mode);
        trap.clean();
    }
}

namespace {

// The server went away: there is nothing left to give back.
int server_gone(Display*) {
    // Xlib ends the process itself if this handler returns. _exit leaves at once, running no exit
    // handlers or destructors that might use the dead connection.
    _exit(0);
}

}  // namespace

void give_back_held_desktop(const std::string& line) {
    const std::optional<HeldDesktop> held = from_line(line);
    if (!held) return;
    // Set before connecting, so that it covers the connection's whole life.
    XSetIOErrorHandler(&server_gone);
    Display* display = XOpenDisplay(held->display.c_str());
    if (display == nullptr) return;
    // The root window's id belongs to the server, not to a connection, so the one captured by
    // another process is valid here.
    RandrSwitch(display, held->config.root).give_back(held->config);
    XCloseDisplay(display);
}

}  // namespace platform::host::vga_modes
