#include "host/sdl/sdl_pacing.h"

#include <time.h>

#include <cerrno>

namespace platform::host::sdl {

SdlPacing::SdlPacing(SdlScreen& screen, DisplayLoss& loss)
    : screen_(screen), loss_(loss), pacer_(screen.can_pace()), frames_(screen.window()) {
    pacer_.set_frames_confirmed(frames_.active());
    follow_pacing();
}

TimePoint SdlPacing::now() {
    return std::chrono::steady_clock::now();
}

// The steady clock is CLOCK_MONOTONIC.
void SdlPacing::sleep_until(TimePoint t) {
    const auto since_epoch = t.time_since_epoch();
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since_epoch);
    timespec deadline{};
    deadline.tv_sec = static_cast<time_t>(seconds.count());
    deadline.tv_nsec = static_cast<long>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch - seconds).count());
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

TimePoint SdlPacing::present_at_vblank(const PresentRequest& frame) {
    if (pacer_.window_hidden()) return skip_while_hidden(frame);
    if (pacer_.display_paces()) return present_paced_by_display(frame);
    return present_paced_by_clock(frame);
}

// No one can see the window: the clock paces, and nothing is drawn until
// it is shown again; a change made meanwhile is drawn then.
TimePoint SdlPacing::skip_while_hidden(const PresentRequest& frame) {
    if (frame.changed) screen_.forget_picture();
    const TimePoint vblank = frame.blanks.next_after(now());
    sleep_until(vblank);
    if (frames_.asks_again()) window_shown();
    return vblank;
}

// A changed frame is presented, and the present is what waits for the
// display's blank. A picture that stands still is not presented again: the
// passes follow the mode's clock meanwhile, asleep, and the next change
// waits for the display's blank again (on Wayland, for the compositor's
// next frame callback).
TimePoint SdlPacing::present_paced_by_display(const PresentRequest& frame) {
    const BlankSchedule& blanks = frame.blanks;
    if (!frame.changed && !needs_present_ && screen_.holds_picture()) {
        const TimePoint vblank = blanks.next_after(now());
        sleep_until(vblank);
        return vblank;
    }
    if (!draw(frame)) return blanks.next_after(now());
    frames_.before_present();
    const TimePoint start = now();
    present();
    const TimePoint end = now();
    if (!frames_.previous_frame_shown()) {
        // The compositor shows the window nowhere.
        window_hidden();
        return end;
    }
    const Duration period = screen_.refresh_period(blanks.period);
    if (pacer_.returned_at_vblank(blanks.last, start, end, period)) return end;
    follow_pacing();
    const TimePoint vblank = blanks.next_after(end);
    sleep_until(vblank);
    return vblank;
}

// The picture goes up at the clock's blank, and an unchanged one stays as
// it is.
TimePoint SdlPacing::present_paced_by_clock(const PresentRequest& frame) {
    const bool fresh = frame.changed || needs_present_ || !screen_.holds_picture();
    const TimePoint vblank = frame.blanks.next_after(now());
    const bool drawn = fresh && draw(frame);
    sleep_until(vblank);
    if (drawn) present();
    return vblank;
}

void SdlPacing::show_while_idle(const PresentRequest& frame) {
    if (pacer_.window_hidden() && frames_.asks_again()) window_shown();
    if (pacer_.window_hidden()) {
        // A change no one saw is drawn afresh once the window is shown.
        if (frame.changed) screen_.forget_picture();
        return;
    }
    if ((frame.changed || needs_present_ || !screen_.holds_picture()) && draw(frame)) present();
}

bool SdlPacing::draw(const PresentRequest& frame) {
    if (screen_.draw(frame)) return true;
    // A lost renderer is made anew once; a display that cannot be drawn on
    // is gone.
    if (screen_.reset_renderer()) {
        follow_pacing();
        if (screen_.draw(frame)) return true;
    }
    loss_.note(SDL_GetError());
    return false;
}

void SdlPacing::present() {
    screen_.present();
    needs_present_ = false;
    if (focus_wanted_ && frames_.active()) {
        screen_.ask_for_focus();
        focus_wanted_ = false;
    }
    // A compositor that went away fails the present, or SDL's wait in it,
    // and says nothing more.
    if (frames_.active())
        if (const auto broken = screen_.connection_broken()) loss_.note(*broken);
}

void SdlPacing::trust_display() {
    pacer_.trust_display(screen_.can_pace());
    follow_pacing();
}

void SdlPacing::window_hidden() {
    pacer_.set_window_hidden(true);
    follow_pacing();
}

void SdlPacing::window_shown() {
    pacer_.set_window_hidden(false);
    trust_display();
    needs_present_ = true;
}

void SdlPacing::display_changed() {
    trust_display();
    needs_present_ = true;
    focus_wanted_ = true;
}

void SdlPacing::renderer_replaced() {
    follow_pacing();
    needs_present_ = true;
}

}  // namespace platform::host::sdl
