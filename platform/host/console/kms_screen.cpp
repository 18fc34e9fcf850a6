#include "host/console/kms_screen.h"

#include <fcntl.h>
#include <unistd.h>
#include <xf86drm.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "host/console/kms_mode.h"
#include "host/vga_modes/signal_timing.h"

namespace platform::host::console_host {

namespace {

constexpr int kMostDevices = 16;

std::string device_path(int n) {
    return "/dev/dri/card" + std::to_string(n);
}

template <typename T, void (*Free)(T*)>
struct Freed {
    void operator()(T* p) const { Free(p); }
};
using Resources = std::unique_ptr<drmModeRes, Freed<drmModeRes, drmModeFreeResources>>;
using Connector = std::unique_ptr<drmModeConnector, Freed<drmModeConnector, drmModeFreeConnector>>;
using Encoder = std::unique_ptr<drmModeEncoder, Freed<drmModeEncoder, drmModeFreeEncoder>>;
using Crtc = std::unique_ptr<drmModeCrtc, Freed<drmModeCrtc, drmModeFreeCrtc>>;

int crtc_index(const drmModeRes& resources, uint32_t crtc) {
    for (int i = 0; i < resources.count_crtcs; ++i)
        if (resources.crtcs[i] == crtc) return i;
    return -1;
}

// The mode the display runs now, or the one it prefers, or its first.
drmModeModeInfo own_mode(int drm, const drmModeConnector& connector, uint32_t crtc) {
    if (const Crtc now{drmModeGetCrtc(drm, crtc)}; now && now->mode_valid)
        for (int i = 0; i < connector.count_modes; ++i)
            if (std::memcmp(&connector.modes[i], &now->mode, sizeof now->mode) == 0)
                return now->mode;
    for (int i = 0; i < connector.count_modes; ++i)
        if (connector.modes[i].type & DRM_MODE_TYPE_PREFERRED) return connector.modes[i];
    return connector.modes[0];
}

// The connected displays of a device, each with a CRTC that can drive it:
// the one driving it now, or one free.
std::vector<std::pair<Connector, uint32_t>> connected_displays(int drm,
                                                               const drmModeRes& resources) {
    std::vector<std::pair<Connector, uint32_t>> displays;
    std::vector<uint32_t> taken;
    for (int i = 0; i < resources.count_connectors; ++i) {
        Connector connector{drmModeGetConnector(drm, resources.connectors[i])};
        if (!connector || connector->connection != DRM_MODE_CONNECTED ||
            connector->count_modes == 0)
            continue;
        uint32_t crtc = 0;
        if (const Encoder now{drmModeGetEncoder(drm, connector->encoder_id)}; now)
            crtc = now->crtc_id;
        displays.emplace_back(std::move(connector), crtc);
        if (crtc != 0) taken.push_back(crtc);
    }
    for (auto& [connector, crtc] : displays) {
        for (int e = 0; e < connector->count_encoders && crtc == 0; ++e) {
            const Encoder encoder{drmModeGetEncoder(drm, connector->encoders[e])};
            if (!encoder) continue;
            for (int c = 0; c < resources.count_crtcs && crtc == 0; ++c) {
                const uint32_t candidate = resources.crtcs[c];
                if (!(encoder->possible_crtcs & (1u << c))) continue;
                if (std::find(taken.begin(), taken.end(), candidate) != taken.end()) continue;
                crtc = candidate;
                taken.push_back(candidate);
            }
        }
    }
    std::erase_if(displays, [](const auto& display) { return display.second == 0; });
    return displays;
}

std::string connector_name(const drmModeConnector& connector) {
    const char* type = drmModeGetConnectorTypeName(connector.connector_type);
    return std::string(type != nullptr ? type : "display") + "-" +
           std::to_string(connector.connector_type_id);
}

vga::TimePoint event_time(unsigned seconds, unsigned microseconds) {
    return vga::TimePoint{std::chrono::seconds{seconds} + std::chrono::microseconds{microseconds}};
}

}  // namespace

bool KmsScreen::device_present() {
    for (int n = 0; n < kMostDevices; ++n)
        if (access(device_path(n).c_str(), F_OK) == 0) return true;
    return false;
}

std::unique_ptr<KmsScreen> KmsScreen::open(const Options& options) {
    std::string why = "no DRM device";
    for (int n = 0; n < kMostDevices; ++n) {
        const std::string path = device_path(n);
        const int drm = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (drm < 0) {
            if (errno != ENOENT) why = path + ": " + std::strerror(errno);
            continue;
        }
        uint64_t dumb = 0;
        const Resources resources{drmModeGetResources(drm)};
        if (!resources || drmGetCap(drm, DRM_CAP_DUMB_BUFFER, &dumb) != 0 || dumb == 0) {
            why = path + " has no mode setting";
            close(drm);
            continue;
        }
        std::vector<Output> outputs;
        for (auto& [connector, crtc] : connected_displays(drm, *resources))
            outputs.push_back({connector->connector_id, connector_name(*connector), crtc,
                               crtc_index(*resources, crtc), own_mode(drm, *connector, crtc)});
        if (outputs.empty()) {
            why = path + " has no display connected";
            close(drm);
            continue;
        }
        if (options.display >= static_cast<int>(outputs.size())) {
            close(drm);
            throw ScreenUnavailable("there is no display " + std::to_string(options.display + 1) +
                                    " (" + std::to_string(outputs.size()) + " connected to " +
                                    path + ")");
        }
        // The first to open a device with no master becomes it; a desktop
        // (even on another terminal) may hold it still.
        if (!drmIsMaster(drm)) {
            close(drm);
            throw ScreenUnavailable(path + " is held by another program (a desktop?)");
        }
        std::unique_ptr<KmsScreen> screen(new KmsScreen(drm, std::move(outputs), options));
        if (!screen->take(static_cast<size_t>(options.display)))
            throw ScreenUnavailable("cannot show the picture on " + path + ": " + screen->why_);
        return screen;
    }
    throw ScreenUnavailable(why);
}

KmsScreen::KmsScreen(int drm, std::vector<Output> outputs, const Options& options)
    : drm_(drm), outputs_(std::move(outputs)), vga_modes_(options.vga_modes) {}

KmsScreen::~KmsScreen() {
    give_back();
    for (auto& buffer : buffers_)
        buffer.reset();
    close(drm_);
}

bool KmsScreen::failed(const std::string& what) {
    why_ = what + ": " + std::strerror(errno);
    return false;
}

bool KmsScreen::make_buffers(Size size) {
    for (auto& buffer : buffers_) {
        if (buffer && buffer->size() == size) continue;
        buffer.reset();
        buffer = DumbBuffer::create(drm_, size);
        if (!buffer)
            return failed("cannot make a buffer of " + std::to_string(size.width) + "x" +
                          std::to_string(size.height));
    }
    return true;
}

bool KmsScreen::set_crtc(const drmModeModeInfo& mode) {
    if (!make_buffers({mode.hdisplay, mode.vdisplay})) return false;
    const Output& output = outputs_[current_];
    uint32_t connector = output.connector;
    drmModeModeInfo shown = mode;
    if (drmModeSetCrtc(drm_, output.crtc, buffers_[front_]->framebuffer(), 0, 0, &connector, 1,
                       &shown) != 0)
        return failed(errno == EACCES || errno == EPERM
                          ? "another program (a desktop?) holds the display"
                          : "the display refused its mode");
    mode_ = mode;
    return true;
}

bool KmsScreen::take(size_t index) {
    current_ = index;
    const Output& output = outputs_[index];
    const Crtc crtc{drmModeGetCrtc(drm_, output.crtc)};
    Saved saved;
    saved.crtc = output.crtc;
    if (crtc) {
        saved.framebuffer = crtc->buffer_id;
        saved.x = static_cast<int>(crtc->x);
        saved.y = static_cast<int>(crtc->y);
        saved.mode_valid = crtc->mode_valid != 0;
        saved.mode = crtc->mode;
        // Every connector the CRTC drives, to drive them all again.
        if (const Resources resources{drmModeGetResources(drm_)}; resources)
            for (int i = 0; i < resources->count_connectors; ++i)
                if (const Connector c{drmModeGetConnector(drm_, resources->connectors[i])}; c)
                    if (const Encoder e{drmModeGetEncoder(drm_, c->encoder_id)};
                        e && e->crtc_id == output.crtc)
                        saved.connectors.push_back(c->connector_id);
    }
    saved_ = saved;
    vga_mode_.reset();
    if (!set_crtc(output.own_mode)) {
        saved_.reset();
        return false;
    }
    drmVBlank query{};
    query.request.type = static_cast<drmVBlankSeqType>(DRM_VBLANK_RELATIVE | vblank_crtc_bits());
    vblanks_ = drmWaitVBlank(drm_, &query) == 0;
    return true;
}

void KmsScreen::give_back() {
    if (!saved_ || !master_) return;
    const Saved saved = *std::exchange(saved_, std::nullopt);
    std::vector<uint32_t> connectors = saved.connectors;
    drmModeModeInfo mode = saved.mode;
    if (saved.mode_valid && saved.framebuffer != 0 &&
        drmModeSetCrtc(drm_, saved.crtc, saved.framebuffer, static_cast<uint32_t>(saved.x),
                       static_cast<uint32_t>(saved.y), connectors.data(),
                       static_cast<int>(connectors.size()), &mode) == 0)
        return;
    // Its picture is gone: the CRTC is left dark, for the console to take.
    drmModeSetCrtc(drm_, saved.crtc, 0, 0, 0, nullptr, 0, nullptr);
}

uint32_t KmsScreen::vblank_crtc_bits() const {
    const int index = outputs_[current_].crtc_index;
    if (index == 1) return DRM_VBLANK_SECONDARY;
    if (index > 1)
        return (static_cast<uint32_t>(index) << DRM_VBLANK_HIGH_CRTC_SHIFT) &
               DRM_VBLANK_HIGH_CRTC_MASK;
    return 0;
}

Size KmsScreen::size() const {
    return {mode_.hdisplay, mode_.vdisplay};
}

vga::Duration KmsScreen::refresh_period() const {
    return frame_period(mode_);
}

Canvas KmsScreen::back_buffer() {
    const DumbBuffer& back = *buffers_[1 - front_];
    return {back.pixels(), back.pitch(), back.size(), 1 - front_};
}

bool KmsScreen::flip() {
    const int back = 1 - front_;
    if (drmModePageFlip(drm_, outputs_[current_].crtc, buffers_[back]->framebuffer(),
                        DRM_MODE_PAGE_FLIP_EVENT, this) != 0)
        return failed("the display was lost");
    front_ = back;
    return true;
}

bool KmsScreen::request_vblank() {
    if (!vblanks_) return false;
    drmVBlank request{};
    request.request.type =
        static_cast<drmVBlankSeqType>(DRM_VBLANK_RELATIVE | DRM_VBLANK_EVENT | vblank_crtc_bits());
    request.request.sequence = 1;
    request.request.signal = reinterpret_cast<unsigned long>(this);
    if (drmWaitVBlank(drm_, &request) == 0) return true;
    vblanks_ = false;
    return false;
}

void KmsScreen::on_flip(int, unsigned, unsigned seconds, unsigned microseconds, void* screen) {
    auto& self = *static_cast<KmsScreen*>(screen);
    self.events_.flipped = true;
    self.events_.vblank = event_time(seconds, microseconds);
}

void KmsScreen::on_vblank(int, unsigned, unsigned seconds, unsigned microseconds, void* screen) {
    static_cast<KmsScreen*>(screen)->events_.vblank = event_time(seconds, microseconds);
}

Screen::Events KmsScreen::read_events() {
    drmEventContext context{};
    context.version = 2;
    context.page_flip_handler = &KmsScreen::on_flip;
    context.vblank_handler = &KmsScreen::on_vblank;
    events_ = {};
    drmHandleEvent(drm_, &context);
    return std::exchange(events_, {});
}

bool KmsScreen::show_vga_mode(std::optional<vga::Mode> mode) {
    if (!vga_modes_ || !master_) return false;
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
    if (std::memcmp(&mode_, &own, sizeof own) != 0 && !set_crtc(own))
        master_ = false;  // the display is gone; the next flip says so
    return size() != before;
}

bool KmsScreen::next_display() {
    if (outputs_.size() < 2 || !master_) return false;
    give_back();
    const size_t from = current_;
    for (size_t step = 1; step < outputs_.size(); ++step)
        if (take((from + step) % outputs_.size())) return true;
    take(from);
    return false;
}

void KmsScreen::release() {
    if (!master_) return;
    give_back();
    drmDropMaster(drm_);
    master_ = false;
}

bool KmsScreen::acquire() {
    if (master_) return true;
    if (drmSetMaster(drm_) != 0) return failed("cannot take the display back");
    master_ = true;
    const std::optional<vga::Mode> showing = std::exchange(vga_mode_, std::nullopt);
    if (!take(current_)) return false;
    if (showing) show_vga_mode(showing);
    return true;
}

}  // namespace platform::host::console_host
