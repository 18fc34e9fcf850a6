/*
 * Drives the picture, the keys and the pacing from one poll loop: wait() is the only place where
 * screen events, wakes, terminal signals and keys are read, and whatever needs time to pass goes
 * through it. Keys pass through act() into pending_, and deliver() hands them to the sink. draw()
 * fills the back buffer and flip() asks for it to be shown; flip_pending_ then stays set until
 * wait() reads the flip's event, which draw() waits for before it touches a buffer again. The
 * first failure is kept in lost_, stops all drawing and is what deliver() reports from then on.
 */
#include "host/console/console_host.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace platform::host::console_host {

namespace {

// Keys read ahead of the program; the BIOS holds fifteen, so a flood is
// bounded here too.
constexpr size_t kMostPending = 64;
// A flip the screen has not shown within this is a display gone.
constexpr std::chrono::seconds kFlipAnswer{1};
// How long the end waits for a key to be let go.
constexpr std::chrono::milliseconds kLongestKeyHeld{500};

// One set serves both the thread's mask and the signalfd: a signal is kept for the descriptor only
// while it is blocked, so the two must name the same signals.
sigset_t terminal_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, Terminal::kReleaseSignal);
    sigaddset(&set, Terminal::kAcquireSignal);
    return set;
}

// Time left as ppoll() wants it: 1.25 s becomes 1 s and 250000000 ns, so Duration must count
// nanoseconds. A deadline already past gives zero, since ppoll() refuses a negative time and
// wait() would take that error for a lost display.
timespec relative(Duration left) {
    left = std::max(left, Duration::zero());
    const auto seconds = std::chrono::floor<std::chrono::seconds>(left);
    return {static_cast<time_t>(seconds.count()), static_cast<long>((left - seconds).count())};
}

}  // namespace

void block_terminal_signals() {
    const sigset_t set = terminal_signals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// screen_ refers into parts_, and the later initialisers read parts_ rather than the emptied
// parameter, so parts_ must stay the first member. The screen may not be null; the terminal may.
ConsoleHost::ConsoleHost(Parts parts, Presentation presentation, bool vga_modes)
    : parts_(std::move(parts)),
      screen_(*parts_.screen),
      presentation_(presentation),
      vga_modes_(vga_modes),
      pacer_(parts_.screen->reports_vblanks()),
      keys_(parts_.terminal ? parts_.terminal->locks() : Locks{}) {
    wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    const sigset_t set = terminal_signals();
    signal_fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

ConsoleHost::~ConsoleHost() {
    finish_flip();
    // The key that ended the run (Esc) is let go first, or the terminal's
    // keyboard would take its repeats.
    if (parts_.keyboards) parts_.keyboards->wait_until_released(kLongestKeyHeld);
    // Closed only after the last wait(), which still polls both. The parts go after this body, in
    // reverse order: keyboards, screen, then the terminal.
    if (wake_fd_ >= 0) close(wake_fd_);
    if (signal_fd_ >= 0) close(signal_fd_);
}

// On Linux this is the monotonic clock, which DRM drivers normally stamp blanks with too, so the
// screen's times and these can be compared.
TimePoint ConsoleHost::now() {
    return std::chrono::steady_clock::now();
}

void ConsoleHost::sleep_until(TimePoint t) {
    wait(t, false);
}

// True only for a stamped screen event under for_screen. False means the deadline, a failed poll
// or a lost display, or under for_program something the program or the picture needs. With neither
// flag, events are taken in and the loop goes on.
bool ConsoleHost::wait(std::optional<TimePoint> deadline, bool for_screen, bool for_program) {
    for (;;) {
        std::vector<pollfd> descriptors;
        const int screen_fd = screen_.event_descriptor();
        if (screen_fd >= 0) descriptors.push_back({screen_fd, POLLIN, 0});
        if (wake_fd_ >= 0) descriptors.push_back({wake_fd_, POLLIN, 0});
        if (signal_fd_ >= 0) descriptors.push_back({signal_fd_, POLLIN, 0});
        if (parts_.keyboards) parts_.keyboards->add_descriptors(descriptors);

        // A deadline already past still looks once at what has come.
        timespec timeout{};
        if (deadline) timeout = relative(*deadline - now());
        const int ready =
            ppoll(descriptors.data(), descriptors.size(), deadline ? &timeout : nullptr, nullptr);
        // An interrupted poll is no failure: no descriptor is marked ready, so the pass goes on to
        // the keys and the deadline as if nothing had come.
        if (ready < 0 && errno != EINTR) {
            lose(std::string("cannot wait for the display: ") + std::strerror(errno));
            return false;
        }
        bool screen_event = false;
        bool woken = false;
        for (const pollfd& d : descriptors) {
            if (d.revents == 0) continue;
            if (d.fd == screen_fd) {
                // An unplugged card, or a driver taken away.
                if (d.revents & (POLLERR | POLLHUP | POLLNVAL)) {
                    lose("the display was lost");
                    return false;
                }
                const Screen::Events events = screen_.read_events();
                // A plain blank leaves flip_pending_ set; only the flip's own event clears it.
                if (events.flipped) flip_pending_ = false;
                if (events.vblank) {
                    screen_event = true;
                    last_event_ = *events.vblank;
                }
            } else if (d.fd == wake_fd_) {
                // Reading sets the eventfd back to zero, so several wakes before this count as one
                // and the descriptor is no longer readable.
                uint64_t count = 0;
                [[maybe_unused]] const ssize_t got = read(wake_fd_, &count, sizeof count);
                woken = true;
                woken_ = true;
            } else if (d.fd == signal_fd_) {
                read_signals();
            }
        }
        // Done on every pass, and after the signals, so that a terminal switch seen in this pass
        // already decides whether the keys count. It comes before the tests below because a key
        // can fill pending_ or set needs_redraw_.
        read_keys();
        if (for_screen && screen_event) return true;
        // A host key (Alt+S) changes the picture the program waits on.
        if (for_program && (woken || needs_redraw_ || !pending_.empty() || !lost_.empty()))
            return false;
        if (!lost_.empty() && for_screen) return false;
        if (deadline && now() >= *deadline) return false;
    }
}

// The locks are shown only when reading has changed them, through the terminal where there is one
// and otherwise by the keyboards.
void ConsoleHost::read_keys() {
    if (!parts_.keyboards) return;
    const Locks before = keys_.locks();
    parts_.keyboards->read(keys_, !away_, [this](const KeyAction& action) { act(action); });
    if (keys_.locks() != before) {
        if (parts_.terminal) {
            parts_.terminal->show_locks(keys_.locks());
        } else {
            parts_.keyboards->show_locks(keys_.locks());
        }
    }
}

// Runs inside wait(), where there is no sink to call, so the program's keys are queued while the
// host's own act at once. With 64 waiting, the next key is dropped and the older ones stay.
void ConsoleHost::act(const KeyAction& action) {
    if (action.switch_to_terminal != 0) {
        // Only asks for the switch: away_ changes later, when the release signal reaches
        // read_signals().
        if (parts_.terminal) parts_.terminal->switch_to(action.switch_to_terminal);
        return;
    }
    switch (action.meaning.kind) {
        case KeyMeaning::Kind::Key:
            if (pending_.size() < kMostPending)
                pending_.push_back({Pending::Kind::Key, action.meaning.key});
            return;
        case KeyMeaning::Kind::CtrlBreak:
            if (pending_.size() < kMostPending) pending_.push_back({Pending::Kind::CtrlBreak, {}});
            return;
        case KeyMeaning::Kind::NextPresentation:
            presentation_ = next_presentation(presentation_);
            needs_redraw_ = true;
            return;
        case KeyMeaning::Kind::NextDisplay:
            // The flip under way belongs to the old display and must end first. After the change
            // neither buffer's content is known, and a span between two displays' blanks would
            // mislead the pacer, so both records are forgotten.
            finish_flip();
            if (screen_.next_display()) {
                drawn_[0].reset();
                drawn_[1].reset();
                last_blank_.reset();
                needs_redraw_ = true;
            }
            return;
        case KeyMeaning::Kind::ToggleFullScreen:
        case KeyMeaning::Kind::Nothing:
            return;
    }
}

// Reads until nothing is left, so a switch away and back that are both waiting are handled in
// order. Without a terminal the records are still read, or the descriptor would stay readable and
// wait() would spin.
void ConsoleHost::read_signals() {
    signalfd_siginfo info{};
    while (read(signal_fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        if (!parts_.terminal) continue;
        if (static_cast<int>(info.ssi_signo) == Terminal::kReleaseSignal) {
            if (away_) continue;
            // The order matters: the flip ends and the screen is released before the switch is
            // allowed, so that the next terminal finds the display free.
            finish_flip();
            screen_.release();
            // A release no switch asked for (someone's kill) changes nothing.
            if (parts_.terminal->allow_release()) {
                away_ = true;
            } else if (!screen_.acquire()) {
                lose(screen_.why());
            }
        } else if (static_cast<int>(info.ssi_signo) == Terminal::kAcquireSignal) {
            parts_.terminal->acknowledge_acquire();
            if (!away_) continue;
            away_ = false;
            if (!screen_.acquire()) lose(screen_.why());
            if (parts_.keyboards) parts_.keyboards->catch_up(keys_);
            parts_.terminal->show_locks(keys_.locks());
            drawn_[0].reset();
            drawn_[1].reset();
            last_blank_.reset();
            flip_pending_ = false;
            needs_redraw_ = true;
        }
    }
}

// Keeps the first reason, as later failures often only follow from it. An empty lost_ means the
// display is there, so an empty reason is replaced by a text.
void ConsoleHost::lose(const std::string& why) {
    if (lost_.empty()) lost_ = why.empty() ? "the display was lost" : why;
}

Placement ConsoleHost::place(const PictureShape& shape) const {
    const Size size = screen_.size();
    // A display running the mode's own signal shows it as the monitor does:
    // the whole display, pixel for pixel.
    if (screen_.carries(shape.mode))
        return {TextCellWidth::Nine, {shape.width, shape.height}, {0, 0, size.width, size.height}};
    return place_picture(size, shape, presentation_);
}

// Waits in a loop because wait() also returns for a plain blank. The flag is cleared even on
// failure, so that later calls do not wait another second.
void ConsoleHost::finish_flip() {
    const TimePoint deadline = now() + kFlipAnswer;
    while (flip_pending_ && lost_.empty() && now() < deadline)
        wait(deadline, true);
    if (flip_pending_ && lost_.empty()) lose("the display stopped showing new pictures");
    flip_pending_ = false;
}

bool ConsoleHost::draw(const PresentRequest& frame) {
    finish_flip();
    if (!lost_.empty()) return false;
    // Settled before place(), which depends on the screen's size and on the signal it carries.
    if (screen_.show_vga_mode(vga_modes_ ? std::optional(frame.shape.mode) : std::nullopt)) {
        drawn_[0].reset();
        drawn_[1].reset();
        last_blank_.reset();
    }
    const Placement placement = place(frame.shape);
    const Canvas back = screen_.back_buffer();
    const Rect to = placement.destination;
    // Kept for each buffer, so after a change each of the two is cleared once, when its turn
    // comes. An empty record differs from any placement and clears too.
    if (drawn_[back.index] != placement) {
        // What the last picture left outside the new one goes black.
        for (int y = 0; y < back.size.height; ++y)
            std::memset(back.pixels + static_cast<size_t>(y) * back.pitch, 0,
                        static_cast<size_t>(back.size.width) * sizeof(Rgb));
    }
    // The pitch counts pixels, not bytes: with a pitch of 1024, a picture at x 32, y 10 starts 10
    // * 1024 + 32 = 10272 pixels in.
    Rgb* const place_in_buffer = back.pixels + static_cast<size_t>(to.y) * back.pitch + to.x;
    if (placement.source == Size{to.width, to.height}) {
        // Pixel for pixel (the VGA's own modes): scanned straight in.
        scaler_.draw(frame, placement, place_in_buffer, back.pitch);
        drawn_[back.index] = placement;
        needs_redraw_ = false;
        return true;
    }
    // Scaled in memory of the process's own, then written out once: the
    // scaler reads back what it wrote, which a display buffer's memory is
    // slow to give.
    shadow_.resize(static_cast<size_t>(to.width) * to.height);
    // The shadow's rows lie end to end, while the buffer's may be further apart, hence the copy
    // row by row.
    scaler_.draw(frame, placement, shadow_.data(), to.width);
    for (int y = 0; y < to.height; ++y)
        std::memcpy(place_in_buffer + static_cast<size_t>(y) * back.pitch,
                    shadow_.data() + static_cast<size_t>(y) * to.width,
                    static_cast<size_t>(to.width) * sizeof(Rgb));
    drawn_[back.index] = placement;
    needs_redraw_ = false;
    return true;
}

bool ConsoleHost::flip() {
    if (!screen_.flip()) {
        lose(screen_.why());
        return false;
    }
    ++flips_;
    // A screen without a descriptor sends no event to clear the flag, and finish_flip() would then
    // declare the display lost after a second.
    flip_pending_ = screen_.event_descriptor() >= 0;
    return true;
}

TimePoint ConsoleHost::present_at_vblank(const PresentRequest& frame) {
    const bool fresh = frame.changed || needs_redraw_;
    bool drawn = false;
    if (!away_ && lost_.empty()) {
        if (pacer_.screen_paces()) {
            const bool asked = fresh ? draw(frame) && flip() : screen_.request_vblank();
            if (asked) {
                // Cleared after draw(), whose own wait may have read an older event. The answer to
                // this request can only be read in the wait below.
                last_event_.reset();
                const TimePoint deadline = now() + kFlipAnswer;
                while (lost_.empty() && !wait(deadline, true) && now() < deadline) {
                }
                if (last_event_) {
                    // With a period of 16 ms, stamps 32 ms apart are two refreshes and on the
                    // beat; 40 ms apart makes 2.5, which is off it.
                    if (last_blank_)
                        pacer_.reported(*last_blank_, *last_event_, screen_.refresh_period());
                    last_blank_ = last_event_;
                    return *last_event_;
                }
                if (lost_.empty()) lose("the display stopped showing new pictures");
            } else if (!fresh) {
                // A refused blank request is not a loss: the clock takes over, starting with this
                // very pass.
                pacer_.distrust();
            }
        } else if (fresh) {
            // Drawn before the sleep, so that only the flip is left to do at the blank.
            drawn = draw(frame);
        }
    } else if (frame.changed) {
        needs_redraw_ = true;
    }
    // The clock paces: the picture goes up at the clock's blank.
    const TimePoint vblank = frame.blanks.next_after(now());
    wait(vblank, false);
    if (drawn) flip();
    return vblank;
}

// True when the sink was told something. A loss goes first, and keys still queued are then not
// delivered.
bool ConsoleHost::deliver(EventSink& sink) {
    if (!lost_.empty()) {
        sink.on_display_lost(lost_);
        return true;
    }
    const bool any = !pending_.empty();
    while (!pending_.empty()) {
        const Pending next = pending_.front();
        // Taken off before the sink hears of it, so a call back into the host cannot deliver it
        // twice.
        pending_.pop_front();
        if (next.kind == Pending::Kind::Key) {
            sink.on_key(next.key);
        } else {
            sink.on_ctrl_break();
        }
    }
    return any;
}

void ConsoleHost::poll_events(EventSink& sink) {
    wait(now(), false);
    deliver(sink);
}

void ConsoleHost::wait_events(const PresentRequest& frame, EventSink& sink,
                              std::optional<TimePoint> wake_at) {
    if (away_ && frame.changed) needs_redraw_ = true;
    bool show = frame.changed || needs_redraw_;
    for (;;) {
        if (show && !away_ && lost_.empty() && draw(frame)) flip();
        // Keys may have come in during draw() or an earlier call; they are handed over before any
        // sleep.
        if (deliver(sink)) return;
        if (wake_at && now() >= *wake_at) return;
        wait(wake_at, false, true);
        if (deliver(sink) || woken_) {
            woken_ = false;
            return;
        }
        if (wake_at && now() >= *wake_at) return;
        // From the second pass on frame.changed no longer counts, or every turn would flip the
        // same picture again.
        show = needs_redraw_;
    }
}

// Touches only the descriptor, so another thread may call it. The count stays until read, so a
// wake just before the poll still ends it.
void ConsoleHost::wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wake_fd_, &one, sizeof one);
}

}  // namespace platform::host::console_host
