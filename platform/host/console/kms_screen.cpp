/*
 * Finds the connected displays, puts a two-buffer picture on one of them and returns each CRTC to
 * its earlier state when the picture leaves. open() gathers the devices and open_on() keeps those
 * that have a display and are under our mastership, then builds the screen and calls take(). Mode
 * changes go through set_crtc(), which commits buffers_ and mode_ only after the kernel accepts.
 * current_ selects the output and, through it, the device for nearly every call. master_ and
 * showing_ decide whether give_back() may touch the CRTC, so their order of change in release()
 * and acquire() matters.
 */
#include "host/console/kms_screen.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "host/console/drm_device.h"
#include "host/console/kms_mode.h"
#include "host/vga_modes/signal_timing.h"

namespace platform::host::console_host {

namespace {

// Nodes card0 to card15 are tried one by one, so a gap in the numbering does not end the search.
constexpr int kMostDevices = 16;

std::string device_path(int n) {
    return "/dev/dri/card" + std::to_string(n);
}

// Gives the position in the list rather than the id, because vertical blanks are asked for by CRTC
// position; -1 when the id is absent.
int index_of(const std::vector<uint32_t>& ids, uint32_t id) {
    const auto found = std::find(ids.begin(), ids.end(), id);
    return found == ids.end() ? -1 : static_cast<int>(found - ids.begin());
}

// Name and type bytes count as well, so two modes with equal timings but different names do not
// match.
bool same_mode(const drmModeModeInfo& a, const drmModeModeInfo& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The mode the display runs now, or the one it prefers, or its first.
drmModeModeInfo own_mode(const KmsDevice& device, const KmsConnector& connector, uint32_t crtc) {
    if (const auto now = device.crtc(crtc); now && now->mode)
        for (const drmModeModeInfo& mode : connector.modes)
            if (same_mode(mode, *now->mode)) return mode;
    for (const drmModeModeInfo& mode : connector.modes)
        if (mode.type & DRM_MODE_TYPE_PREFERRED) return mode;
    // Needs a non-empty list, which connected_displays() ensures by skipping connectors without
    // modes.
    return connector.modes.front();
}

// The connected displays of a device, each with a CRTC that can drive it:
// the one driving it now, or one free.
std::vector<std::pair<KmsConnector, uint32_t>> connected_displays(const KmsDevice& device) {
    const std::vector<uint32_t> crtcs = device.crtcs();
    std::vector<std::pair<KmsConnector, uint32_t>> displays;
    std::vector<uint32_t> taken;
    // The first pass notes the CRTCs already driving a display, before the second hands out free
    // ones. Otherwise a dark display listed early could be given the CRTC of a lit one listed
    // later.
    for (const uint32_t id : device.connectors()) {
        std::optional<KmsConnector> connector = device.connector(id);
        if (!connector || !connector->connected || connector->modes.empty()) continue;
        uint32_t crtc = 0;
        if (connector->encoder != 0)
            if (const auto now = device.encoder(connector->encoder); now) crtc = now->crtc;
        displays.emplace_back(std::move(*connector), crtc);
        if (crtc != 0) taken.push_back(crtc);
    }
    for (auto& [connector, crtc] : displays) {
        for (size_t e = 0; e < connector.encoders.size() && crtc == 0; ++e) {
            const auto encoder = device.encoder(connector.encoders[e]);
            if (!encoder) continue;
            // possible_crtcs is a mask of positions in crtcs, not of ids: a mask of binary 10
            // admits crtcs[1] alone. It has 32 bits, so the shift must stay below 32.
            for (size_t c = 0; c < crtcs.size() && c < 32 && crtc == 0; ++c) {
                const uint32_t candidate = crtcs[c];
                if (!(encoder->possible_crtcs & (1u << c))) continue;
                if (std::find(taken.begin(), taken.end(), candidate) != taken.end()) continue;
                crtc = candidate;
                taken.push_back(candidate);
            }
        }
    }
    // A display still at 0 found no free CRTC its encoders can use, and cannot be offered.
    std::erase_if(displays, [](const auto& display) { return display.second == 0; });
    return displays;
}

}  // namespace

bool KmsScreen::device_present() {
    for (int n = 0; n < kMostDevices; ++n)
        if (access(device_path(n).c_str(), F_OK) == 0) return true;
    return false;
}

std::vector<KmsScreen::Output> KmsScreen::outputs_of(const KmsDevice& device, size_t index) {
    const std::vector<uint32_t> crtcs = device.crtcs();
    std::vector<Output> outputs;
    for (auto& [connector, crtc] : connected_displays(device))
        outputs.push_back({index, connector.id, connector.name, crtc, index_of(crtcs, crtc),
                           own_mode(device, connector, crtc), std::nullopt});
    return outputs;
}

std::unique_ptr<KmsScreen> KmsScreen::open(const Options& options) {
    std::string why = "no DRM device";
    std::vector<std::unique_ptr<KmsDevice>> devices;
    for (int n = 0; n < kMostDevices; ++n) {
        std::string refused;
        std::unique_ptr<DrmDevice> device = DrmDevice::open(device_path(n), refused);
        if (device) {
            devices.push_back(std::move(device));
        } else if (!refused.empty()) {
            // A later refusal replaces an earlier one; the text is used only if no device opens at
            // all.
            why = refused;
        }
    }
    if (devices.empty()) throw ScreenUnavailable(why);
    return open_on(std::move(devices), options);
}

std::unique_ptr<KmsScreen> KmsScreen::open_on(std::vector<std::unique_ptr<KmsDevice>> devices,
                                              const Options& options) {
    std::string why;
    std::vector<std::unique_ptr<KmsDevice>> kept;
    std::vector<Output> outputs;
    for (auto& device : devices) {
        // kept.size() is the place this device will have once pushed below, so Output::device
        // stays a valid index into devices_ even when earlier devices were dropped.
        std::vector<Output> found = outputs_of(*device, kept.size());
        if (found.empty()) {
            // Set only while empty, whereas the message for a held device overwrites: if any
            // device with a display is held, that is the reason reported.
            if (why.empty()) why = device->name() + " has no display connected";
            continue;
        }
        // The first to open a device with no master becomes it; a desktop
        // (even on another terminal, or another seat's) may hold it still,
        // and its displays are left alone.
        if (!device->is_master()) {
            why = device->name() + " is held by another program (a desktop?)";
            continue;
        }
        outputs.insert(outputs.end(), found.begin(), found.end());
        kept.push_back(std::move(device));
    }
    if (outputs.empty()) throw ScreenUnavailable(why);
    // The option counts from 0 and the message from 1: option 2 with two outputs reads "no display
    // 3 (2 connected ...". The sum is done in long long so that the largest int does not overflow.
    if (options.display >= static_cast<int>(outputs.size())) {
        std::string names;
        for (const auto& device : kept)
            names += (names.empty() ? "" : ", ") + device->name();
        throw ScreenUnavailable("there is no display " +
                                std::to_string(static_cast<long long>(options.display) + 1) + " (" +
                                std::to_string(outputs.size()) + " connected to " + names + ")");
    }
    std::unique_ptr<KmsScreen> screen(new KmsScreen(std::move(kept), std::move(outputs), options));
    if (!screen->take(static_cast<size_t>(options.display)))
        throw ScreenUnavailable("cannot show the picture on " + screen->device().name() + ": " +
                                screen->why_);
    return screen;
}

KmsScreen::KmsScreen(std::vector<std::unique_ptr<KmsDevice>> devices, std::vector<Output> outputs,
                     const Options& options)
    : devices_(std::move(devices)), outputs_(std::move(outputs)), vga_modes_(options.vga_modes) {}

KmsScreen::~KmsScreen() {
    // The CRTC must be off our buffers before they are freed below.
    give_back();
    // The buffers go before the devices they belong to.
    for (auto& buffer : buffers_)
        buffer.reset();
}

// Reads errno, so call it before anything else can change it. Returning false lets callers fail in
// one statement.
bool KmsScreen::failed(const std::string& what) {
    why_ = what + ": " + std::strerror(errno);
    return false;
}

bool KmsScreen::set_crtc(const drmModeModeInfo& mode) {
    // Buffers of another size are made beside the ones there are: the
    // kernel turns a CRTC off when the buffer it shows goes, and a mode the
    // display refuses must leave the picture as it was.
    const Output& output = outputs_[current_];
    const Size size{mode.hdisplay, mode.vdisplay};
    // An entry stays null where the existing buffer can serve again, which needs both the same
    // size and the same device. On an early return the new buffers are freed and buffers_ is
    // untouched.
    std::array<std::unique_ptr<KmsBuffer>, 2> made;
    for (size_t i = 0; i < buffers_.size(); ++i) {
        if (buffers_[i] && buffers_[i]->size() == size && buffers_device_ == output.device)
            continue;
        made[i] = device().create_buffer(size);
        if (!made[i])
            return failed("cannot make a buffer of " + std::to_string(size.width) + "x" +
                          std::to_string(size.height));
    }
    // If nothing was made for this slot, the loop above has just accepted buffers_[front_], so it
    // is not null.
    const KmsBuffer& front = made[front_] ? *made[front_] : *buffers_[front_];
    if (!device().set_crtc(output.crtc, {front.framebuffer(), 0, 0, mode}, {output.connector}))
        return failed(errno == EACCES || errno == EPERM
                          ? "another program (a desktop?) holds the display"
                          : "the display refused its mode");
    // The CRTC now shows the new front buffer, so the old ones can go. mode_ changes only here,
    // which keeps size() and refresh_period() true to the screen after a refusal.
    for (size_t i = 0; i < buffers_.size(); ++i)
        if (made[i]) buffers_[i] = std::move(made[i]);
    buffers_device_ = output.device;
    mode_ = mode;
    return true;
}

// current_ moves first because device() and set_crtc() read it, and it stays moved on failure; a
// caller that wants the old output back must take it again.
bool KmsScreen::take(size_t index) {
    current_ = index;
    Output& output = outputs_[index];
    // Saved once per output: on a later visit the CRTC may hold what another terminal's program
    // left. An unreadable configuration is stored empty, and give_back() then leaves the CRTC
    // dark.
    if (!output.original) {
        // Every connector the CRTC drives, to drive them all again.
        Saved saved{device().crtc(output.crtc).value_or(KmsCrtcConfig{}), {}};
        for (const uint32_t id : device().connectors())
            if (const auto connector = device().connector(id); connector && connector->encoder)
                if (const auto encoder = device().encoder(connector->encoder);
                    encoder && encoder->crtc == output.crtc)
                    saved.connectors.push_back(id);
        output.original = std::move(saved);
    }
    vga_mode_.reset();
    if (!set_crtc(output.own_mode)) return false;
    showing_ = true;
    // Asked again on each take, since the new output may belong to another driver, and a refusal
    // in request_vblank() may have cleared it.
    vblanks_ = device().counts_vblanks(output.crtc_index);
    return true;
}

void KmsScreen::give_back() {
    // Does nothing without a picture or mastership, so the destructor can call it after release().
    if (!showing_ || !master_) return;
    showing_ = false;
    const Output& output = outputs_[current_];
    // original is set whenever showing_ was true, because take() fills it first.
    const Saved& saved = *output.original;
    if (saved.config.mode && saved.config.framebuffer != 0 &&
        device().set_crtc(output.crtc, saved.config, saved.connectors))
        return;
    // Its picture is gone: the CRTC is left dark, for the console to take.
    device().set_crtc(output.crtc, {}, {});
}

Size KmsScreen::size() const {
    return {mode_.hdisplay, mode_.vdisplay};
}

vga::Duration KmsScreen::refresh_period() const {
    return frame_period(mode_);
}

Canvas KmsScreen::back_buffer() {
    const KmsBuffer& back = *buffers_[1 - front_];
    return {back.pixels(), back.pitch(), back.size(), 1 - front_};
}

bool KmsScreen::flip() {
    const int back = 1 - front_;
    if (!device().page_flip(outputs_[current_].crtc, buffers_[back]->framebuffer()))
        return failed("the display was lost");
    // Moves as soon as the flip is accepted, so back_buffer() then hands out the buffer being
    // replaced; wait for the flipped event before drawing into it. A failed flip leaves front_
    // alone.
    front_ = back;
    return true;
}

bool KmsScreen::request_vblank() {
    if (!vblanks_) return false;
    if (device().request_vblank(outputs_[current_].crtc_index)) return true;
    // One refusal ends the asking until the next take(), and reports_vblanks() turns false with
    // it.
    vblanks_ = false;
    return false;
}

Screen::Events KmsScreen::read_events() {
    return device().read_events();
}
bool KmsScreen::show_vga_mode(std::optional<vga::Mode> mode) {
    if (!vga_modes_ || !master_) return false;
    // Must precede the comparison below: a refused mode becomes "own mode", so asking for it again
    // while that runs returns early, with no new attempt and no second message.
    if (mode && refused_[static_cast<size_t>(*mode)]) mode.reset();
    if (mode == vga_mode_) return false;
    const Size before = size();
    if (mode) {
        if (set_crtc(vga_mode_info(*mode))) {
            vga_mode_ = mode;
            return size() != before;
        }
        refused_[static_cast<size_t>(*mode)] = true;
        std::fprintf(stderr, "testpat: %s keeps its own mode: it refuses %s (%s)\n",
                     outputs_[current_].name.c_str(),
                     host::vga_modes::describe(host::vga_modes::vga_signal(*mode)).c_str(),
                     why_.c_str());
    }
    vga_mode_.reset();
    const drmModeModeInfo& own = outputs_[current_].own_mode;
    // Skipped when the display's own mode is already running, as after a refusal from it, so the
    // picture is not set again needlessly.
    if (std::memcmp(&mode_, &own, sizeof own) != 0 && !set_crtc(own))
        master_ = false;  // the display is gone; the next flip says so
    return size() != before;
}

bool KmsScreen::next_display() {
    if (outputs_.size() < 2 || !master_) return false;
    give_back();
    const size_t from = current_;
    // Goes round from the next output: with three outputs and from = 1 it tries 2, then 0. from is
    // kept apart because take() overwrites current_ even when it fails.
    for (size_t step = 1; step < outputs_.size(); ++step)
        if (take((from + step) % outputs_.size())) return true;
    take(from);
    return false;
}

void KmsScreen::release() {
    if (!master_) return;
    // Has to come before the masters are dropped and master_ is cleared: setting a CRTC needs
    // mastership, and give_back() returns at once without master_.
    give_back();
    // Every device, so that whatever the other terminal shows can have any.
    for (const auto& each : devices_)
        each->drop_master();
    master_ = false;
}

bool KmsScreen::acquire() {
    if (master_) return true;
    // A device another program took meanwhile stays its: its displays
    // refuse the picture, and the next display key passes them by.
    for (const auto& each : devices_)
        if (&*each != &device()) each->set_master();
    // Only the current output's device is required; failures on the others were ignored above.
    if (!device().set_master()) return failed("cannot take the display back");
    master_ = true;
    // take() clears vga_mode_ and starts in the display's own mode, so the VGA mode is remembered
    // here and set again afterwards. show_vga_mode() needs master_ already true.
    const std::optional<vga::Mode> showing = std::exchange(vga_mode_, std::nullopt);
    if (!take(current_)) return false;
    if (showing) show_vga_mode(showing);
    return true;
}

}  // namespace platform::host::console_host
