#include "host/sdl/sdl_host.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "host/sdl/key_translation.h"
#include "host/sdl/x11/x11_monitors.h"

namespace platform::host::sdl {

namespace {

// Milliseconds for SDL's event wait, rounded up so it never wakes early.
int milliseconds_until(TimePoint now, TimePoint t) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(t - now).count();
    return static_cast<int>(std::clamp<decltype(left)>(left, 1, INT_MAX));
}

}  // namespace

namespace {
// How often a hidden window's compositor is asked again while the program
// waits for a key.
constexpr std::chrono::milliseconds kHiddenCheck{100};
}  // namespace

SdlHost::SdlHost(const HostOptions& options, vga_modes::DesktopWatcher* watcher)
    : screen_(options, watcher),
      pacer_(screen_.can_pace()),
      frames_(screen_.window()),
      wake_event_(SDL_RegisterEvents(1)) {
    follow_pacing();
}

TimePoint SdlHost::now() {
    return std::chrono::steady_clock::now();
}

// An absolute deadline on the steady clock's own clock, so a late wake-up
// is not carried into the next frame.
void SdlHost::sleep_until(TimePoint t) {
    const auto since_epoch = t.time_since_epoch();
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since_epoch);
    timespec deadline{};
    deadline.tv_sec = static_cast<time_t>(seconds.count());
    deadline.tv_nsec = static_cast<long>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch - seconds).count());
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

bool SdlHost::draw(const PresentRequest& frame) {
    if (screen_.draw(frame)) return true;
    // A lost renderer is made anew once; a display that cannot be drawn on
    // is gone.
    if (screen_.reset_renderer()) {
        follow_pacing();
        if (screen_.draw(frame)) return true;
    }
    display_lost(SDL_GetError());
    return false;
}

void SdlHost::display_lost(const std::string& what) {
    if (display_lost_.empty())
        display_lost_ = "the display was lost" + (what.empty() ? "" : ": " + what);
}

bool SdlHost::deliver_display_lost(EventSink& sink) {
    if (display_lost_.empty()) return false;
    sink.on_display_lost(display_lost_);
    return true;
}

TimePoint SdlHost::present_at_vblank(const PresentRequest& frame) {
    const BlankSchedule& blanks = frame.blanks;
    const bool fresh = frame.changed || needs_present_ || !screen_.holds_picture();

    if (pacer_.window_hidden()) {
        // No one can see it: the clock paces, and nothing is drawn until
        // the window is shown again; a change made meanwhile is drawn then.
        if (frame.changed) screen_.forget_picture();
        const TimePoint vblank = blanks.next_after(now());
        sleep_until(vblank);
        if (frames_.asks_again()) shown_again();
        return vblank;
    }

    if (pacer_.display_paces()) {
        // Presented every frame, changed or not: the present is what waits
        // for the display's blank.
        if (!draw(frame)) return blanks.next_after(now());
        frames_.before_present();
        const TimePoint start = now();
        screen_.present();
        needs_present_ = false;
        const TimePoint end = now();
        if (!frames_.previous_frame_shown()) {
            // The compositor shows the window nowhere.
            pacer_.set_window_hidden(true);
            follow_pacing();
            return end;
        }
        const Duration period = screen_.refresh_period(blanks.period);
        if (pacer_.returned_at_vblank(blanks.last, start, end, period)) return end;
        follow_pacing();
        const TimePoint vblank = blanks.next_after(end);
        sleep_until(vblank);
        return vblank;
    }

    // The clock paces: the picture goes up at the clock's blank, and an
    // unchanged one stays as it is.
    const TimePoint vblank = blanks.next_after(now());
    const bool drawn = fresh && draw(frame);
    sleep_until(vblank);
    if (drawn) {
        screen_.present();
        needs_present_ = false;
    }
    return vblank;
}

void SdlHost::poll_events(EventSink& sink) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handle(event, sink);
    deliver_display_lost(sink);
}

void SdlHost::wait_events(const PresentRequest& frame, EventSink& sink,
                          std::optional<TimePoint> wake_at) {
    // After the first drawing only an expose or a lost texture draws again.
    PresentRequest shown = frame;
    bool show = frame.changed || needs_present_ || !screen_.holds_picture();
    for (;;) {
        if (pacer_.window_hidden() && frames_.asks_again()) shown_again();
        if ((show || needs_present_) && !pacer_.window_hidden() && draw(shown)) {
            screen_.present();
            needs_present_ = false;
        }
        // A change no one saw is drawn afresh once the window is shown.
        if (shown.changed && pacer_.window_hidden()) screen_.forget_picture();
        shown.changed = false;
        if (deliver_display_lost(sink)) return;

        SDL_Event event;
        int got = 0;
        // A hidden Wayland window is asked after now and then: nothing
        // else says when it is shown again.
        const bool watching = pacer_.window_hidden() && frames_.active();
        if (wake_at || watching) {
            const TimePoint t = now();
            if (wake_at && t >= *wake_at) return;
            TimePoint until = t + kHiddenCheck;
            if (wake_at && (!watching || *wake_at < until)) until = *wake_at;
            got = SDL_WaitEventTimeout(&event, milliseconds_until(t, until));
        } else {
            got = SDL_WaitEvent(&event);
            if (got == 0) display_lost(SDL_GetError());
        }
        bool for_program = got != 0 && handle(event, sink);
        while (SDL_PollEvent(&event))
            for_program = handle(event, sink) || for_program;
        if (for_program) return;
        show = needs_present_ || !screen_.holds_picture();
    }
}

void SdlHost::shown_again() {
    pacer_.set_window_hidden(false);
    trust_display();
    needs_present_ = true;
}

void SdlHost::wake() {
    SDL_Event event{};
    event.type = wake_event_;
    SDL_PushEvent(&event);
}

bool SdlHost::handle(const SDL_Event& event, EventSink& sink) {
    switch (event.type) {
        case SDL_QUIT:
            sink.on_close();
            return true;
        case SDL_KEYDOWN:
            return handle_key(event.key, sink);
        case SDL_WINDOWEVENT: {
            bool for_program = false;
            handle_window(event.window, sink, for_program);
            return for_program;
        }
        case SDL_SYSWMEVENT:
            if (monitors_changed_by(event)) return displays_changed();
            if (!screen_.destroyed_by(event)) return false;
            sink.on_close();
            return true;
        case SDL_DISPLAYEVENT:
            return displays_changed();
        case SDL_RENDER_TARGETS_RESET:
            screen_.forget_picture();
            needs_present_ = true;
            return false;
        case SDL_RENDER_DEVICE_RESET:
            if (!screen_.reset_renderer()) display_lost(SDL_GetError());
            follow_pacing();
            needs_present_ = true;
            return !display_lost_.empty();
        default:
            return event.type == wake_event_;
    }
}

bool SdlHost::displays_changed() {
    if (!screen_.displays_changed()) display_lost(SDL_GetError());
    trust_display();
    needs_present_ = true;
    return !display_lost_.empty();
}

bool SdlHost::handle_key(const SDL_KeyboardEvent& key, EventSink& sink) {
    const KeyMeaning meaning = translate_key(key.keysym.scancode, key.keysym.mod);
    // The OS's key repeat types the key again, as the keyboard's own would;
    // it does not toggle full screen or break again.
    if (key.repeat && meaning.kind != KeyMeaning::Kind::Key) return false;
    switch (meaning.kind) {
        case KeyMeaning::Kind::Nothing:
            return false;
        case KeyMeaning::Kind::Key:
            sink.on_key(meaning.key);
            return true;
        case KeyMeaning::Kind::CtrlBreak:
            sink.on_ctrl_break();
            return true;
        case KeyMeaning::Kind::ToggleFullScreen:
            if (!screen_.toggle_full_screen()) display_lost(SDL_GetError());
            break;
        case KeyMeaning::Kind::NextDisplay:
            if (!screen_.move_to_next_display()) display_lost(SDL_GetError());
            break;
        case KeyMeaning::Kind::NextPresentation:
            screen_.next_presentation();
            needs_present_ = true;
            return false;
    }
    trust_display();
    needs_present_ = true;
    return !display_lost_.empty();
}

void SdlHost::handle_window(const SDL_WindowEvent& window, EventSink& sink, bool& for_program) {
    switch (window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            sink.on_close();
            for_program = true;
            return;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
            pacer_.set_window_hidden(true);
            follow_pacing();
            return;
        case SDL_WINDOWEVENT_SHOWN:
            screen_.take_focus_if_unmanaged();
            [[fallthrough]];
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            pacer_.set_window_hidden(false);
            trust_display();
            needs_present_ = true;
            return;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            if (!screen_.window_moved()) {
                display_lost(SDL_GetError());
                for_program = true;
            }
            trust_display();
            needs_present_ = true;
            return;
        case SDL_WINDOWEVENT_EXPOSED:
            screen_.take_focus_if_unmanaged();
            needs_present_ = true;
            return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            needs_present_ = true;
            return;
        default:
            return;
    }
}

}  // namespace platform::host::sdl
