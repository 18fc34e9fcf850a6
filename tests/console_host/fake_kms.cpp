/*
 * Keeps a DRM device's state in memory and answers the KmsDevice calls against it. Each Handle
 * from open() works on the maps of the FakeKms that made it, so a CRTC's configuration stays after
 * the handle is closed. set_crtc, shows and remove_framebuffer all change CRTCs through apply,
 * which keeps encoders, connectors and configurations in step. Flips and blank requests put a byte
 * in a pipe, which read_events drains. Handles and buffers hold a reference to their FakeKms, so
 * it must outlive both.
 */
#include "fake_kms.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace testpat::console_host {

using platform::host::console_host::KmsDevice;
using platform::host::console_host::Screen;

namespace {
constexpr uint32_t kFirstCrtc = 41;
constexpr uint32_t kFirstEncoder = 51;
constexpr uint32_t kFirstConnector = 61;
}  // namespace

// The blanking margins are the same for every size, and the clock follows from the totals:
// 1920x1080 gives 2080 x 1103, and 2080 * 1103 * 60 / 1000 is 137654 kHz, rounded down. The
// product is worked out in int, so htotal * vtotal must stay below about 35.7 million.
drmModeModeInfo listed_mode(int width, int height, bool preferred) {
    drmModeModeInfo mode{};
    mode.hdisplay = static_cast<uint16_t>(width);
    mode.hsync_start = static_cast<uint16_t>(width + 48);
    mode.hsync_end = static_cast<uint16_t>(width + 80);
    mode.htotal = static_cast<uint16_t>(width + 160);
    mode.vdisplay = static_cast<uint16_t>(height);
    mode.vsync_start = static_cast<uint16_t>(height + 3);
    mode.vsync_end = static_cast<uint16_t>(height + 9);
    mode.vtotal = static_cast<uint16_t>(height + 23);
    mode.vrefresh = 60;
    mode.clock = static_cast<uint32_t>(mode.htotal * mode.vtotal * 60 / 1000);
    mode.type = DRM_MODE_TYPE_DRIVER | (preferred ? DRM_MODE_TYPE_PREFERRED : 0);
    std::snprintf(mode.name, sizeof mode.name, "%dx%d", width, height);
    return mode;
}

bool same_config(const KmsCrtcConfig& a, const KmsCrtcConfig& b) {
    if (a.framebuffer != b.framebuffer || a.x != b.x || a.y != b.y) return false;
    if (a.mode.has_value() != b.mode.has_value()) return false;
    // Two configurations without a mode match here, before either mode is dereferenced. Modes are
    // compared byte for byte, so a different name or type makes them differ even when the timings
    // agree.
    return !a.mode || std::memcmp(&*a.mode, &*b.mode, sizeof *a.mode) == 0;
}

std::string describe(const KmsCrtcConfig& config) {
    if (!config.mode) return "off (framebuffer " + std::to_string(config.framebuffer) + ")";
    return "framebuffer " + std::to_string(config.framebuffer) + " at (" +
           std::to_string(config.x) + ", " + std::to_string(config.y) + ") in " +
           config.mode->name + " (" + std::to_string(config.mode->clock) + " kHz)";
}

// A buffer of plain memory; its framebuffer goes with it.
class FakeKms::Buffer final : public KmsBuffer {
  public:
    // The id is already in framebuffers_ when create_buffer gets here; the constructor only makes
    // the pixels. Widening to size_t comes before the multiplication, so the product is not formed
    // in int.
    Buffer(FakeKms& kms, uint32_t framebuffer, Size size)
        : kms_(kms),
          framebuffer_(framebuffer),
          size_(size),
          pixels_(static_cast<size_t>(size.width) * size.height) {}
    // Goes through remove_framebuffer, so destroying a buffer that is still on a CRTC turns that
    // CRTC off.
    ~Buffer() override { kms_.remove_framebuffer(framebuffer_); }

    uint32_t framebuffer() const override { return framebuffer_; }
    platform::vga::Rgb* pixels() const override { return pixels_.data(); }
    // Counted in pixels, not bytes: the rows are packed with no padding.
    int pitch() const override { return size_.width; }
    Size size() const override { return size_; }

  private:
    FakeKms& kms_;
    uint32_t framebuffer_;
    Size size_;
    // Mutable because pixels() is const yet hands out a pointer for writing.
    mutable std::vector<platform::vga::Rgb> pixels_;
};

// The program's handle: what the kernel's ioctls do to the device.
class FakeKms::Handle final : public KmsDevice {
  public:
    // The master role is settled once, at opening; if held_elsewhere is cleared later, the handle
    // still has to call set_master.
    explicit Handle(FakeKms& kms) : kms_(kms) {
        kms_.open_now = true;
        kms_.master = !kms_.held_elsewhere;
    }
    // Both flags belong to the device, not to the handle, so with two handles open, closing one
    // clears them for the other as well.
    ~Handle() override {
        kms_.open_now = false;
        kms_.master = false;
    }

    std::string name() const override { return kms_.name; }
    int descriptor() const override { return kms_.read_end_; }

    std::vector<uint32_t> crtcs() const override {
        std::vector<uint32_t> ids;
        for (const auto& [id, config] : kms_.crtcs_)
            ids.push_back(id);
        return ids;
    }
    std::vector<uint32_t> connectors() const override {
        std::vector<uint32_t> ids;
        for (const auto& [id, connector] : kms_.connectors_)
            ids.push_back(id);
        return ids;
    }
    std::optional<KmsConnector> connector(uint32_t id) const override {
        return found(kms_.connectors_, id);
    }
    std::optional<KmsEncoder> encoder(uint32_t id) const override {
        return found(kms_.encoders_, id);
    }
    std::optional<KmsCrtcConfig> crtc(uint32_t id) const override { return found(kms_.crtcs_, id); }

    // Accepts just two shapes: everything off, or a known framebuffer with a mode and at least one
    // connector. A mix, such as a mode with framebuffer 0, fails with EINVAL and leaves the device
    // as it was.
    bool set_crtc(uint32_t crtc, const KmsCrtcConfig& config,
                  const std::vector<uint32_t>& connectors) override {
        ++kms_.crtc_sets;
        if (!master_ready()) return false;
        const bool off = config.framebuffer == 0 && !config.mode && connectors.empty();
        const bool complete = config.framebuffer != 0 && config.mode && !connectors.empty();
        // The mode is read only when `complete` holds, since an off configuration has none.
        if (kms_.crtcs_.count(crtc) == 0 || (!off && !complete) ||
            (complete && (kms_.framebuffers_.count(config.framebuffer) == 0 ||
                          static_cast<int>(config.mode->clock) == kms_.refused_clock_khz))) {
            errno = EINVAL;
            return false;
        }
        kms_.apply(crtc, config, connectors);
        return true;
    }

    // Needs the device plugged in but not the master role. Ids count up from 200 and are not
    // reused; framebuffers_ loses an id on removal while made_ keeps it, so made_here still knows
    // a destroyed buffer.
    std::unique_ptr<KmsBuffer> create_buffer(Size size) override {
        if (!kms_.usable()) return nullptr;
        const uint32_t framebuffer = kms_.next_framebuffer_++;
        kms_.framebuffers_.insert(framebuffer);
        kms_.made_.insert(framebuffer);
        return std::make_unique<Buffer>(kms_, framebuffer, size);
    }

    bool page_flip(uint32_t crtc, uint32_t framebuffer) override {
        if (!master_ready()) return false;
        // An unknown CRTC throws std::out_of_range here instead of failing with EINVAL.
        KmsCrtcConfig& config = kms_.crtcs_.at(crtc);
        if (!config.mode || kms_.framebuffers_.count(framebuffer) == 0) {
            errno = EINVAL;
            return false;
        }
        ++kms_.flips;
        // The new picture counts as shown at once, without waiting for read_events; mode and
        // connectors stay.
        config.framebuffer = framebuffer;
        // The byte in the pipe only wakes the reader; this flag tells it that a flip was behind
        // the wake.
        kms_.flip_pending_ = true;
        kms_.signal_event();
        return true;
    }

    bool counts_vblanks(int) override { return kms_.usable(); }
    bool request_vblank(int) override {
        if (!kms_.usable()) return false;
        kms_.signal_event();
        return true;
    }
    Screen::Events read_events() override {
        char drained[64];
        // Empties the pipe, so several signals become one event. The read end does not block: the
        // loop stops on an error when the pipe is empty, or on 0 once unplug has closed the write
        // end.
        while (read(kms_.read_end_, drained, sizeof drained) > 0) {
        }
        Screen::Events events;
        events.flipped = std::exchange(kms_.flip_pending_, false);
        events.vblank = std::chrono::steady_clock::now();
        ++kms_.events;
        // Runs last, with the flag cleared and the count raised, so the callback may itself change
        // the device, for instance unplug it.
        if (kms_.after_event) kms_.after_event(kms_.events);
        return events;
    }

    bool is_master() const override { return kms_.master; }
    bool set_master() override {
        // Tested before held_elsewhere, so an unplugged device reports ENODEV and not EBUSY.
        if (!kms_.usable()) return false;
        if (kms_.held_elsewhere) {
            errno = EBUSY;
            return false;
        }
        kms_.master = true;
        return true;
    }
    bool drop_master() override {
        if (!kms_.usable()) return false;
        kms_.master = false;
        return true;
    }

  private:
    // Hands back a copy, so what a caller holds does not follow later changes to the device; an
    // unknown id gives nullopt.
    template <typename Map>
    static std::optional<typename Map::mapped_type> found(const Map& map, uint32_t id) {
        const auto at = map.find(id);
        if (at == map.end()) return std::nullopt;
        return at->second;
    }
    // Sets errno itself, ENODEV before EACCES, so callers need only return false.
    bool master_ready() const {
        if (!kms_.usable()) return false;
        if (kms_.master) return true;
        errno = EACCES;
        return false;
    }

    FakeKms& kms_;
};

FakeKms::FakeKms(int crtcs, std::vector<Display> displays) {
    for (int i = 0; i < crtcs; ++i)
        crtcs_[kFirstCrtc + static_cast<uint32_t>(i)] = {};
    // One bit per CRTC: two CRTCs give (1 << 2) - 1 = 3. The shift needs `crtcs` to be below 32.
    const uint32_t every_crtc = (1u << crtcs) - 1;
    for (size_t i = 0; i < displays.size(); ++i) {
        const uint32_t encoder = kFirstEncoder + static_cast<uint32_t>(i);
        const uint32_t id = kFirstConnector + static_cast<uint32_t>(i);
        // The 0 means that no CRTC is attached yet; connectors start with encoder 0 in the same
        // way.
        encoders_[encoder] = {encoder, 0, every_crtc};
        connectors_[id] = {id, displays[i].name, displays[i].connected, displays[i].modes,
                           0,  {encoder}};
    }
    int ends[2];
    // If the pipe cannot be made, both ends stay -1 and usable() treats the device as unplugged.
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0) {
        read_end_ = ends[0];
        write_end_ = ends[1];
    }
}

FakeKms::~FakeKms() {
    if (read_end_ >= 0) close(read_end_);
    if (write_end_ >= 0) close(write_end_);
}

std::unique_ptr<KmsDevice> FakeKms::open() {
    return std::make_unique<Handle>(*this);
}

std::vector<std::unique_ptr<KmsDevice>> open_each(const std::vector<FakeKms*>& cards) {
    std::vector<std::unique_ptr<KmsDevice>> devices;
    for (FakeKms* card : cards)
        devices.push_back(card->open());
    return devices;
}

void FakeKms::apply(uint32_t crtc, const KmsCrtcConfig& config,
                    const std::vector<uint32_t>& connectors) {
    // A connector driven here leaves the CRTC it was on (which goes off
    // with nothing left to drive); one this CRTC no longer drives is
    // driven by nothing.
    for (auto& [id, connector] : connectors_) {
        KmsEncoder& encoder = encoders_.at(connector.encoders.front());
        const bool here = std::find(connectors.begin(), connectors.end(), id) != connectors.end();
        if (here) {
            // Must run before encoder.crtc changes, because driven_by reads it. If connectors 61
            // and 62 both move from CRTC 41 to 42, the first finds two still on 41 and leaves it;
            // the second finds only itself and turns 41 off.
            if (encoder.crtc != 0 && encoder.crtc != crtc && driven_by(encoder.crtc).size() == 1)
                crtcs_[encoder.crtc] = {};
            encoder.crtc = crtc;
            connector.encoder = encoder.id;
        } else if (encoder.crtc == crtc) {
            encoder.crtc = 0;
            connector.encoder = 0;
        }
    }
    crtcs_[crtc] = config;
}

// Bypasses the handle: no master check, no refused clock and no count in crtc_sets. The
// framebuffer does not enter made_, so showing it does not make it one of the screen's buffers.
void FakeKms::shows(uint32_t crtc, uint32_t framebuffer, const drmModeModeInfo& mode,
                    const std::vector<uint32_t>& connectors) {
    framebuffers_.insert(framebuffer);
    apply(crtc, {framebuffer, 0, 0, mode}, connectors);
}

void FakeKms::remove_framebuffer(uint32_t framebuffer) {
    framebuffers_.erase(framebuffer);
    // The kernel turns off a CRTC whose framebuffer goes.
    for (auto& [id, config] : crtcs_)
        if (config.framebuffer == framebuffer && config.mode) apply(id, {}, {});
}

void FakeKms::unplug() {
    if (write_end_ >= 0) close(write_end_);
    // Marks the device as gone for usable(), and keeps a second unplug or the destructor from
    // closing the descriptor again.
    write_end_ = -1;
}

// The write end doubles as the sign that the device is plugged in.
bool FakeKms::usable() const {
    if (write_end_ >= 0) return true;
    errno = ENODEV;
    return false;
}

// Callers check usable() first. A write that fails because the pipe is full loses nothing, since
// the pipe is readable already and its bytes are merged on reading.
void FakeKms::signal_event() {
    const char one = 1;
    [[maybe_unused]] const ssize_t written = write(write_end_, &one, 1);
}

std::vector<uint32_t> FakeKms::driven_by(uint32_t crtc) const {
    std::vector<uint32_t> driven;
    // The test for 0 comes first because encoders_.at(0) would throw.
    for (const auto& [id, connector] : connectors_)
        if (connector.encoder != 0 && encoders_.at(connector.encoder).crtc == crtc)
            driven.push_back(id);
    return driven;
}

}  // namespace testpat::console_host
