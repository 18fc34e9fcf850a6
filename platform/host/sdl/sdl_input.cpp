/*
 * Takes events from SDL's queue and routes them: key meanings and closing go to the sink, window
 * and display changes to the screen and the pacing, and failures to the shared loss record. Each
 * handler's result says whether a waiting program must get control back. SdlHost delivers the
 * recorded loss after polling or waiting, so handlers here only note it.
 */
#include "host/sdl/sdl_input.h"

#include <algorithm>
#include <climits>

#include "host/sdl/key_translation.h"
#include "host/sdl/x11/x11_monitors.h"

namespace platform::host::sdl {

SdlInput::SdlInput(SdlScreen& screen, SdlPacing& pacing, DisplayLoss& loss)
    : screen_(screen), pacing_(pacing), loss_(loss), wake_event_(SDL_RegisterEvents(1)) {}

void SdlInput::poll(EventSink& sink) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handle(event, sink);
}

bool SdlInput::wait(EventSink& sink, std::optional<std::chrono::milliseconds> timeout) {
    SDL_Event event;
    int got = 0;
    if (timeout) {
        // Clamped so that a zero timeout still waits 1 ms and a huge one fits SDL's int.
        got = SDL_WaitEventTimeout(
            &event, static_cast<int>(
                        std::clamp<std::chrono::milliseconds::rep>(timeout->count(), 1, INT_MAX)));
    } else {
        got = SDL_WaitEvent(&event);
        // Without a timeout, 0 can only mean failure; from the timed wait it may just be the time
        // running out, so nothing is noted there.
        if (got == 0) loss_.note(SDL_GetError());
    }
    bool for_program = got != 0 && handle(event, sink);
    while (SDL_PollEvent(&event))
        for_program = handle(event, sink) || for_program;
    return for_program;
}

void SdlInput::wake() {
    SDL_Event event{};
    // The handler's default case knows this type and returns true, which ends a wait although
    // nothing reaches the sink.
    event.type = wake_event_;
    SDL_PushEvent(&event);
}

bool SdlInput::handle(const SDL_Event& event, EventSink& sink) {
    switch (event.type) {
        case SDL_QUIT:
            // SDL's Wayland driver quits when the compositor goes away.
            if (const auto broken = screen_.connection_broken()) {
                // A quit caused by a broken connection is recorded as a loss, not passed on as the
                // user closing the window; true ends the wait so that the host can deliver it.
                loss_.note(*broken);
                return true;
            }
            sink.on_close();
            return true;
        case SDL_KEYDOWN:
            return handle_key(event.key, sink);
        case SDL_WINDOWEVENT:
            return handle_window(event.window, sink);
        case SDL_SYSWMEVENT:
            // Asked first, since a monitor change is not about this window; other system messages
            // matter only if they destroyed it.
            if (monitors_changed_by(event)) return displays_changed();
            if (!screen_.destroyed_by(event)) return false;
            sink.on_close();
            return true;
        case SDL_DISPLAYEVENT:
            return displays_changed();
        case SDL_RENDER_TARGETS_RESET:
            screen_.forget_picture();
            pacing_.redraw();
            return false;
        case SDL_RENDER_DEVICE_RESET:
            // The error is read at once, before further SDL calls can replace it. The pacing hears
            // of the reset even when it failed.
            if (!screen_.reset_renderer()) loss_.note(SDL_GetError());
            pacing_.renderer_replaced();
            // An event the host deals with itself ends the wait only if the display was lost.
            return loss_.happened();
        default:
            return event.type == wake_event_;
    }
}

bool SdlInput::displays_changed() {
    if (!screen_.displays_changed()) loss_.note(SDL_GetError());
    pacing_.display_changed();
    return loss_.happened();
}

bool SdlInput::handle_key(const SDL_KeyboardEvent& key, EventSink& sink) {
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
            if (!screen_.toggle_full_screen()) loss_.note(SDL_GetError());
            // The two cases that break share the ending below the switch, because both may leave
            // the window on another display or at another size.
            break;
        case KeyMeaning::Kind::NextDisplay:
            if (!screen_.move_to_next_display()) loss_.note(SDL_GetError());
            break;
        case KeyMeaning::Kind::NextPresentation:
            screen_.next_presentation();
            pacing_.redraw();
            // False sends SdlHost's wait round its loop, which shows the picture again without
            // waking the program.
            return false;
    }
    pacing_.display_changed();
    return loss_.happened();
}

bool SdlInput::handle_window(const SDL_WindowEvent& window, EventSink& sink) {
    switch (window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            sink.on_close();
            return true;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
            // The pacing is told, so that it need not rely on a display that no longer shows the
            // window.
            pacing_.window_hidden();
            return false;
        case SDL_WINDOWEVENT_SHOWN:
            screen_.take_focus_if_unmanaged();
            [[fallthrough]];
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            screen_.window_exposed();
            // Reached for a shown, restored or maximised window alike; only a newly shown one asks
            // for the focus first.
            pacing_.window_shown();
            return false;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: {
            const bool lost = !screen_.window_moved();
            if (lost) loss_.note(SDL_GetError());
            pacing_.display_changed();
            return lost;
        }
        case SDL_WINDOWEVENT_EXPOSED:
            screen_.take_focus_if_unmanaged();
            screen_.window_exposed();
            // Unlike a resize, an expose does not forget the held picture here, so it can be drawn
            // again without a new scan.
            pacing_.redraw();
            return false;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            // The window's pixels are made anew at their new size.
            screen_.forget_picture();
            pacing_.redraw();
            return false;
        default:
            return false;
    }
}

}  // namespace platform::host::sdl
