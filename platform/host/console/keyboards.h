// Every keyboard of the machine, through evdev: those plugged in at the
// start and those plugged in later (a folder watch on /dev/input; a device
// whose permissions are set after it appears is tried again then). A
// keyboard unplugged lets go of its keys. Events the kernel had to drop
// are made good by asking the keyboard which keys it holds.
//
// A keyboard is a device with keys of a PC keyboard's main block: mice,
// power buttons and lid switches are left alone. None is grabbed: muting
// the console's own keyboard is the terminal's business (terminal.h).
#pragma once

#include <poll.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/console/key_state.h"

namespace platform::host::console_host {

class Keyboards {
  public:
    explicit Keyboards(std::string folder = "/dev/input");
    ~Keyboards();
    Keyboards(const Keyboards&) = delete;
    Keyboards& operator=(const Keyboards&) = delete;

    // What to wait on: the folder's watch and every keyboard.
    void add_descriptors(std::vector<pollfd>& descriptors) const;

    // Reads everything that has come, without waiting, and hands what each
    // key means to `act`. With `listening` false (the console is away) the
    // keys are read and dropped.
    using Act = std::function<void(const KeyAction&)>;
    void read(KeyState& state, bool listening, const Act& act);
    // After the console was away: the shift keys as the keyboards hold them.
    void catch_up(KeyState& state);
    // Waits, `longest` at most, until no key is held on any keyboard: a key
    // still down when the terminal's keyboard comes back would repeat into
    // the shell.
    void wait_until_released(std::chrono::milliseconds longest);
    // The lock lights of every keyboard; they are given back as each had
    // them when it is closed.
    void show_locks(Locks locks);

    int count() const { return static_cast<int>(devices_.size()); }

  private:
    struct Device {
        int fd = -1;
        int slot = 0;  // in KeyState
        std::string name;
        dev_t node = 0;
        bool dropping = false;                // events were lost: skipped until the next report
        std::optional<Locks> lights_at_open;  // given back if testpat set others
    };

    void watch_folder();
    void scan();
    void try_open(const std::string& name);
    void drop(size_t index, KeyState& state);
    void read_watch();
    int free_slot() const;
    static void light(int fd, Locks locks);

    std::string folder_;
    int watch_ = -1;  // inotify
    bool watching_folder_ = false;
    std::vector<Device> devices_;
    std::optional<Locks> lights_;
};

}  // namespace platform::host::console_host
