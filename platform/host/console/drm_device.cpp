/*
 * Wraps one DRM card's descriptor for mode setting through libdrm. What libdrm allocates is copied
 * into the program's own types and freed before the call returns. Flips and blank requests hand
 * the kernel this object's address; when read_events() runs, libdrm passes it to on_flip() or
 * on_vblank(), which leave the blank's time in events_ for read_events() to return and clear.
 */
#include "host/console/drm_device.h"

#include <fcntl.h>
#include <unistd.h>
#include <xf86drm.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "host/console/dumb_buffer.h"

namespace platform::host::console_host {

namespace {

// The freeing function is part of the type, so each pointer below frees with its own libdrm call
// on every way out of a method.
template <typename T, void (*Free)(T*)>
struct Freed {
    void operator()(T* p) const { Free(p); }
};
using Resources = std::unique_ptr<drmModeRes, Freed<drmModeRes, drmModeFreeResources>>;
using Connector = std::unique_ptr<drmModeConnector, Freed<drmModeConnector, drmModeFreeConnector>>;
using Encoder = std::unique_ptr<drmModeEncoder, Freed<drmModeEncoder, drmModeFreeEncoder>>;
using Crtc = std::unique_ptr<drmModeCrtc, Freed<drmModeCrtc, drmModeFreeCrtc>>;

// The type's name and its number, as in HDMI-A-1; a type libdrm has no name for gives display-1.
std::string connector_name(const drmModeConnector& connector) {
    const char* type = drmModeGetConnectorTypeName(connector.connector_type);
    return std::string(type != nullptr ? type : "display") + "-" +
           std::to_string(connector.connector_type_id);
}

// 12 and 500000 make 12.5 s after the clock's start.
vga::TimePoint event_time(unsigned seconds, unsigned microseconds) {
    return vga::TimePoint{std::chrono::seconds{seconds} + std::chrono::microseconds{microseconds}};
}

// Takes the CRTC's place in the card's list, not its id. The first needs no bits, the second has a
// flag of its own, and later ones go into a shifted field: 2 becomes 4.
uint32_t vblank_crtc_bits(int crtc_index) {
    if (crtc_index == 1) return DRM_VBLANK_SECONDARY;
    if (crtc_index > 1)
        return (static_cast<uint32_t>(crtc_index) << DRM_VBLANK_HIGH_CRTC_SHIFT) &
               DRM_VBLANK_HIGH_CRTC_MASK;
    return 0;
}

}  // namespace

std::unique_ptr<DrmDevice> DrmDevice::open(const std::string& path, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        // A device that does not exist leaves `why` as it was, so a caller can tell absence from
        // failure.
        if (errno != ENOENT) why = path + ": " + std::strerror(errno);
        return nullptr;
    }
    uint64_t dumb = 0;
    const Resources resources{drmModeGetResources(fd)};
    // Dumb buffers are required as well as mode setting, since create_buffer() makes nothing else.
    // No object owns the descriptor yet, so it is closed here.
    if (!resources || drmGetCap(fd, DRM_CAP_DUMB_BUFFER, &dumb) != 0 || dumb == 0) {
        why = path + " has no mode setting";
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<DrmDevice>(new DrmDevice(fd, path));
}

DrmDevice::~DrmDevice() {
    close(fd_);
}

// Keeps the kernel's order, as a CRTC's position in this list is the index that blank requests and
// an encoder's mask go by.
std::vector<uint32_t> DrmDevice::crtcs() const {
    const Resources resources{drmModeGetResources(fd_)};
    if (!resources) return {};
    return {resources->crtcs, resources->crtcs + resources->count_crtcs};
}

std::vector<uint32_t> DrmDevice::connectors() const {
    const Resources resources{drmModeGetResources(fd_)};
    if (!resources) return {};
    return {resources->connectors, resources->connectors + resources->count_connectors};
}

// Has the kernel probe the connector, which can take a while but notices a display plugged in
// since.
std::optional<KmsConnector> DrmDevice::connector(uint32_t id) const {
    const Connector c{drmModeGetConnector(fd_, id)};
    if (!c) return std::nullopt;
    KmsConnector connector;
    connector.id = c->connector_id;
    connector.name = connector_name(*c);
    connector.connected = c->connection == DRM_MODE_CONNECTED;
    connector.modes.assign(c->modes, c->modes + c->count_modes);
    connector.encoder = c->encoder_id;
    connector.encoders.assign(c->encoders, c->encoders + c->count_encoders);
    return connector;
}

std::optional<KmsEncoder> DrmDevice::encoder(uint32_t id) const {
    const Encoder e{drmModeGetEncoder(fd_, id)};
    if (!e) return std::nullopt;
    // Bit n of the mask stands for the nth CRTC from 0: 5 allows the first and the third.
    return KmsEncoder{e->encoder_id, e->crtc_id, e->possible_crtcs};
}

std::optional<KmsCrtcConfig> DrmDevice::crtc(uint32_t id) const {
    const Crtc c{drmModeGetCrtc(fd_, id)};
    if (!c) return std::nullopt;
    KmsCrtcConfig config{c->buffer_id, c->x, c->y, std::nullopt};
    // A CRTC that is off has no mode; left empty, it makes set_crtc() pass none.
    if (c->mode_valid) config.mode = c->mode;
    return config;
}

bool DrmDevice::set_crtc(uint32_t crtc, const KmsCrtcConfig& config,
                         const std::vector<uint32_t>& connectors) {
    // Copied because libdrm takes pointers to non-const. No connectors and no mode become null
    // pointers, which switch the CRTC off.
    std::vector<uint32_t> driven = connectors;
    drmModeModeInfo mode = config.mode.value_or(drmModeModeInfo{});
    return drmModeSetCrtc(fd_, crtc, config.framebuffer, config.x, config.y,
                          driven.empty() ? nullptr : driven.data(), static_cast<int>(driven.size()),
                          config.mode ? &mode : nullptr) == 0;
}

std::unique_ptr<KmsBuffer> DrmDevice::create_buffer(Size size) {
    return DumbBuffer::create(fd_, size);
}

// True means queued, not shown: the event tells when. Until then this object must stay at its
// address, and another flip on the same CRTC is refused.
bool DrmDevice::page_flip(uint32_t crtc, uint32_t framebuffer) {
    return drmModePageFlip(fd_, crtc, framebuffer, DRM_MODE_PAGE_FLIP_EVENT, this) == 0;
}

// Zero blanks from now returns at once, so this only asks whether the driver answers.
bool DrmDevice::counts_vblanks(int crtc_index) {
    drmVBlank query{};
    query.request.type =
        static_cast<drmVBlankSeqType>(DRM_VBLANK_RELATIVE | vblank_crtc_bits(crtc_index));
    return drmWaitVBlank(fd_, &query) == 0;
}

bool DrmDevice::request_vblank(int crtc_index) {
    drmVBlank request{};
    request.request.type = static_cast<drmVBlankSeqType>(DRM_VBLANK_RELATIVE | DRM_VBLANK_EVENT |
                                                         vblank_crtc_bits(crtc_index));
    // One blank from now, the next. As an event it does not block here but arrives through the
    // descriptor.
    request.request.sequence = 1;
    request.request.signal = reinterpret_cast<unsigned long>(this);
    return drmWaitVBlank(fd_, &request) == 0;
}

// A flip goes up at a blank, so it reports both.
void DrmDevice::on_flip(int, unsigned, unsigned seconds, unsigned microseconds, void* device) {
    auto& self = *static_cast<DrmDevice*>(device);
    self.events_.flipped = true;
    self.events_.vblank = event_time(seconds, microseconds);
}

void DrmDevice::on_vblank(int, unsigned, unsigned seconds, unsigned microseconds, void* device) {
    static_cast<DrmDevice*>(device)->events_.vblank = event_time(seconds, microseconds);
}

// The descriptor is a blocking one, so call this only once poll() has found it readable. Several
// events may be handled in one call; the last one's time stands.
Screen::Events DrmDevice::read_events() {
    drmEventContext context{};
    context.version = 2;
    context.page_flip_handler = &DrmDevice::on_flip;
    context.vblank_handler = &DrmDevice::on_vblank;
    events_ = {};
    drmHandleEvent(fd_, &context);
    return std::exchange(events_, {});
}

bool DrmDevice::is_master() const {
    return drmIsMaster(fd_);
}

// A card has one master at a time, and only the master may set modes or flip.
bool DrmDevice::set_master() {
    return drmSetMaster(fd_) == 0;
}

bool DrmDevice::drop_master() {
    return drmDropMaster(fd_) == 0;
}

}  // namespace platform::host::console_host
