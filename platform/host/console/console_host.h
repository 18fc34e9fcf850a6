// The host on a bare Linux console: the picture on a KMS display or the
// firmware's framebuffer (screen.h), keys from every keyboard through evdev
// (keyboards.h), on the virtual terminal testpat runs on (terminal.h).
//
// Pacing: where the screen knows its vertical blanks, every changed frame
// is flipped there and the host returns at the flip's event; an unchanged
// frame is not flipped again, and the host waits for the next blank's
// event instead, so the program runs one pass per refresh. Where it does
// not (see BlankPacer), the host sleeps until the adapter's next blank and
// flips then. Waiting for a key, the host draws what changed (the cursor's
// blink) and sleeps in poll(): no processor time.
//
// While the terminal is switched away nothing is drawn and the clock
// paces; keys typed on the other terminal are not testpat's. Back, the
// picture is drawn afresh.
//
// The host's keys: Alt+S steps the presentation; Alt+Shift+Enter moves the
// picture to the next display where several are connected; Alt+Enter means
// nothing, there being no window.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/console/blank_pacer.h"
#include "host/console/keyboards.h"
#include "host/console/screen.h"
#include "host/console/terminal.h"
#include "host/host.h"
#include "host/picture_scaler.h"
#include "host/presentation.h"

namespace platform::host::console_host {

class ConsoleHost final : public Host {
  public:
    struct Parts {
        std::unique_ptr<Terminal> terminal;  // may be null: no virtual terminals
        std::unique_ptr<Screen> screen;
        std::unique_ptr<Keyboards> keyboards;
    };
    // The terminal's release and acquire signals must be blocked in every
    // thread already (block_terminal_signals).
    ConsoleHost(Parts parts, Presentation presentation, bool vga_modes);
    ~ConsoleHost() override;

    TimePoint now() override;
    void sleep_until(TimePoint t) override;
    TimePoint present_at_vblank(const PresentRequest& frame) override;
    void poll_events(EventSink& sink) override;
    void wait_events(const PresentRequest& frame, EventSink& sink,
                     std::optional<TimePoint> wake_at) override;
    void wake() override;

    // What a key means, as the keyboards deliver it (and tests, from the
    // host's own thread).
    void act(const KeyAction& action);

    // For tests: flips asked of the screen, and whether the screen paces.
    uint64_t flips() const { return flips_; }
    bool screen_paces() const { return pacer_.screen_paces(); }

  private:
    struct Pending {
        enum class Kind : uint8_t { Key, CtrlBreak } kind;
        console::BiosKey key;
    };

    // Waits until `deadline` (none: for ever) or, with `for_screen`, until
    // the screen's next event; reads keys and signals meanwhile. True when
    // the screen's event came.
    bool wait(std::optional<TimePoint> deadline, bool for_screen, bool for_program = false);
    void read_keys();
    void read_signals();
    // Draws `frame` into the back buffer; false when the screen is gone.
    bool draw(const PresentRequest& frame);
    bool flip();
    // The flip asked for is on the screen (waited for, a second at most).
    void finish_flip();
    Placement place(const PictureShape& shape) const;
    void lose(const std::string& why);
    bool deliver(EventSink& sink);

    Parts parts_;
    Screen& screen_;
    Presentation presentation_;
    bool vga_modes_;
    BlankPacer pacer_;
    KeyState keys_;
    PictureScaler scaler_;
    std::vector<Rgb> shadow_;              // the picture scaled, before it goes to the buffer
    std::optional<Placement> drawn_[2];    // of each buffer
    std::optional<TimePoint> last_blank_;  // the latest the screen reported and the host went by
    std::optional<TimePoint> last_event_;  // the latest the screen reported
    bool woken_ = false;
    bool flip_pending_ = false;
    bool needs_redraw_ = true;
    bool away_ = false;  // the terminal is switched away
    int wake_fd_ = -1;
    int signal_fd_ = -1;
    std::deque<Pending> pending_;
    std::string lost_;
    uint64_t flips_ = 0;
};

// Blocks the terminal's signals in the calling thread, and so in every
// thread it starts later; call before any thread exists.
void block_terminal_signals();

}  // namespace platform::host::console_host
