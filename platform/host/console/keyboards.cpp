/*
 * Finds keyboards among the event nodes of a folder, keeps them open and feeds their events to a
 * KeyState under a slot number per keyboard. An inotify watch reports new nodes, which go through
 * the same checks as those found by the first scan. The caller polls the descriptors and then
 * calls read(), which takes in new devices first, drains each keyboard and drops those that are
 * gone. Lock lights are remembered, so that a keyboard plugged in later shows them too.
 */
#include "host/console/keyboards.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <cerrno>

#include "host/console/evdev_usage.h"

namespace platform::host::console_host {

namespace {

// The kernel fills a byte array, lowest bit first: key 30 is bit 6 of byte 3. On failure `bits` is
// left as it was.
template <size_t N>
bool read_bits(int fd, unsigned long request, std::bitset<N>& bits) {
    unsigned char bytes[(N + 7) / 8] = {};
    if (ioctl(fd, request, bytes) < 0) return false;
    for (size_t i = 0; i < N; ++i)
        bits[i] = (bytes[i / 8] >> (i % 8)) & 1;
    return true;
}

// Keys of a PC keyboard's main block, Esc to the keypad's full stop.
bool is_keyboard(int fd) {
    std::bitset<EV_CNT> types;
    std::bitset<KEY_CNT> keys;
    if (!read_bits(fd, EVIOCGBIT(0, EV_CNT), types) || !types[EV_KEY]) return false;
    if (!read_bits(fd, EVIOCGBIT(EV_KEY, KEY_CNT), keys)) return false;
    int found = 0;
    // Four known keys are enough, so small keypads pass while a device with one or two such keys
    // does not.
    for (uint16_t code = KEY_ESC; code <= KEY_KPDOT; ++code)
        if (keys[code] && usage_of_key_code(code)) ++found;
    return found >= 4;
}

bool is_event_node(const std::string& name) {
    return name.starts_with("event");
}

}  // namespace

Keyboards::Keyboards(std::string folder) : folder_(std::move(folder)) {
    // The watch is set before the scan, so a device appearing in between is not missed; one seen
    // twice is turned away by try_open. Without inotify, the scan still finds what is plugged in.
    watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    watch_folder();
    scan();
}

Keyboards::~Keyboards() {
    for (const Device& device : devices_) {
        // Lights are put back only if show_locks changed them and they could be read at opening.
        if (lights_ && device.lights_at_open) light(device.fd, *device.lights_at_open);
        close(device.fd);
    }
    if (watch_ >= 0) close(watch_);
}

// The folder appears with the first input device on a system without udev:
// its parent is watched until then.
void Keyboards::watch_folder() {
    if (watch_ < 0 || watching_folder_) return;
    // IN_ATTRIB reports a change of permissions, which gives a node that could not be opened
    // another try.
    if (inotify_add_watch(watch_, folder_.c_str(), IN_CREATE | IN_ATTRIB | IN_MOVED_TO) >= 0) {
        watching_folder_ = true;
        return;
    }
    // "/dev/input" gives "/dev"; a folder directly under the root gives an empty parent, hence
    // "/".
    const std::string parent = folder_.substr(0, folder_.rfind('/'));
    inotify_add_watch(watch_, parent.empty() ? "/" : parent.c_str(), IN_CREATE | IN_MOVED_TO);
}

void Keyboards::scan() {
    DIR* folder = opendir(folder_.c_str());
    if (folder == nullptr) return;
    while (const dirent* entry = readdir(folder))
        try_open(entry->d_name);
    closedir(folder);
}

int Keyboards::free_slot() const {
    // The lowest number not in use, so slots of dropped keyboards are used again. With all 32
    // taken, a further keyboard is ignored.
    for (int slot = 0; slot < KeyState::kKeyboards; ++slot)
        if (std::none_of(devices_.begin(), devices_.end(),
                         [slot](const Device& d) { return d.slot == slot; }))
            return slot;
    return -1;
}

void Keyboards::try_open(const std::string& name) {
    if (!is_event_node(name)) return;
    const std::string path = folder_ + "/" + name;
    struct stat node {};
    if (stat(path.c_str(), &node) != 0 || !S_ISCHR(node.st_mode)) return;
    // Compared by device number, not name: repeated watch events or a second name for the same
    // device do not open it twice.
    if (std::any_of(devices_.begin(), devices_.end(),
                    [&](const Device& d) { return d.node == node.st_rdev; }))
        return;
    const int slot = free_slot();
    if (slot < 0) return;
    // Writing is needed for the lights alone; a keyboard that can only be read still types.
    int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    if (!is_keyboard(fd)) {
        close(fd);
        return;
    }
    Device device{fd, slot, name, node.st_rdev, false, std::nullopt};
    // Must come before show_locks below, which would overwrite the lights to be given back.
    if (std::bitset<LED_CNT> lit; read_bits(fd, EVIOCGLED(LED_CNT), lit))
        device.lights_at_open = Locks{lit[LED_NUML], lit[LED_CAPSL], lit[LED_SCROLLL]};
    devices_.push_back(device);
    if (lights_) show_locks(*lights_);
}

void Keyboards::add_descriptors(std::vector<pollfd>& descriptors) const {
    if (watch_ >= 0) descriptors.push_back({watch_, POLLIN, 0});
    for (const Device& device : devices_)
        descriptors.push_back({device.fd, POLLIN, 0});
}

void Keyboards::read_watch() {
    if (watch_ < 0) return;
    alignas(inotify_event) char buffer[4096];
    bool folder_made = false;
    for (;;) {
        const ssize_t got = ::read(watch_, buffer, sizeof buffer);
        // The descriptor does not block, so an empty queue ends the loop as an error does.
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0) {
                const std::string name = event->name;
                if (!watching_folder_) {
                    // Until the folder is watched, names are entries of its parent, and just the
                    // folder's own matters: "/dev/input" ends with "/input".
                    folder_made = folder_made || folder_.ends_with("/" + name);
                } else {
                    try_open(name);
                }
            }
            // Records vary in length: a fixed header, then `len` bytes of name with its padding.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    if (folder_made) {
        // Watch first, then scan, as in the constructor, to miss nothing created in between.
        watch_folder();
        scan();
    }
}

void Keyboards::drop(size_t index, KeyState& state) {
    // The slot is let go before the entry is erased; otherwise its shift keys would stay held for
    // the next keyboard given that slot.
    state.unplugged(devices_[index].slot);
    close(devices_[index].fd);
    devices_.erase(devices_.begin() + static_cast<std::ptrdiff_t>(index));
}

void Keyboards::read(KeyState& state, bool listening, const Act& act) {
    read_watch();
    for (size_t i = 0; i < devices_.size();) {
        Device& device = devices_[i];
        input_event events[64];
        bool gone = false;
        for (;;) {
            const ssize_t got = ::read(device.fd, events, sizeof events);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0 && errno == EAGAIN) break;
            // An end of file, or an error other than the two above, counts as unplugged.
            if (got <= 0) {
                gone = true;
                break;
            }
            for (size_t e = 0; e < static_cast<size_t>(got) / sizeof(input_event); ++e) {
                const input_event& event = events[e];
                if (event.type == EV_SYN && event.code == SYN_DROPPED) {
                    // What follows up to the next report is incomplete, so it is skipped and the
                    // held keys are then asked for instead.
                    device.dropping = true;
                } else if (event.type == EV_SYN && event.code == SYN_REPORT && device.dropping) {
                    device.dropping = false;
                    std::bitset<KEY_CNT> down;
                    if (read_bits(device.fd, EVIOCGKEY(KEY_CNT), down))
                        state.held_now(device.slot, down);
                } else if (event.type == EV_KEY && !device.dropping) {
                    // The state follows the keys even when nobody listens. `act` also gets empty
                    // actions, such as for a shift key.
                    const KeyAction action = state.key(device.slot, event.code, event.value);
                    if (listening) act(action);
                }
            }
        }
        if (gone) {
            // Erasing moves the next keyboard to this index, so `i` must stay; `device` is no
            // longer valid afterwards.
            drop(i, state);
        } else {
            ++i;
        }
    }
}

void Keyboards::catch_up(KeyState& state) {
    for (const Device& device : devices_) {
        std::bitset<KEY_CNT> down;
        if (read_bits(device.fd, EVIOCGKEY(KEY_CNT), down)) state.held_now(device.slot, down);
    }
}

void Keyboards::wait_until_released(std::chrono::milliseconds longest) {
    // A steady clock, so that setting the system time cannot stretch or cut the wait.
    const auto deadline = std::chrono::steady_clock::now() + longest;
    for (;;) {
        bool held = false;
        for (const Device& device : devices_) {
            std::bitset<KEY_CNT> down;
            if (read_bits(device.fd, EVIOCGKEY(KEY_CNT), down) && down.any()) held = true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!held || now >= deadline) return;
        // Woken by any event: a release is one.
        std::vector<pollfd> descriptors;
        for (const Device& device : devices_)
            descriptors.push_back({device.fd, POLLIN, 0});
        // Rounded up: 0.4 ms left waits 1 ms, where rounding down would spin with a timeout of 0.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
        if (poll(descriptors.data(), descriptors.size(), static_cast<int>(left)) <= 0) return;
        input_event drained[64];
        // Emptied so that the next poll sleeps. These events never reach a KeyState; the held keys
        // are asked for afresh on the next round.
        for (const Device& device : devices_)
            while (::read(device.fd, drained, sizeof drained) > 0) {
            }
    }
}

void Keyboards::light(int fd, Locks locks) {
    const input_event lights[] = {
        {{}, EV_LED, LED_NUML, locks.num},
        {{}, EV_LED, LED_CAPSL, locks.caps},
        {{}, EV_LED, LED_SCROLLL, locks.scroll},
        {{}, EV_SYN, SYN_REPORT, 0},
    };
    // The result is ignored: on a keyboard opened for reading only, the write fails and its lights
    // stay as they are.
    [[maybe_unused]] const ssize_t written = write(fd, lights, sizeof lights);
}

void Keyboards::show_locks(Locks locks) {
    // Kept for keyboards opened later, and as the sign to the destructor that lights were changed.
    lights_ = locks;
    for (const Device& device : devices_)
        light(device.fd, locks);
}

}  // namespace platform::host::console_host
