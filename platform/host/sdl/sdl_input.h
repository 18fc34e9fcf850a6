// What reaches the SDL host from outside: keys become BIOS words
// (key_translation.h); closing the window is the power switch; Alt+Enter,
// Alt+Shift+Enter and Alt+S are the host's own (host/key_meaning.h); the
// window's and the displays' events go to the screen and the pacing.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <optional>

#include "host/host.h"
#include "host/sdl/display_loss.h"
#include "host/sdl/sdl_pacing.h"
#include "host/sdl/sdl_screen.h"

namespace platform::host::sdl {

class SdlInput {
  public:
    SdlInput(SdlScreen& screen, SdlPacing& pacing, DisplayLoss& loss);

    // Hands every pending event to `sink`, without waiting.
    void poll(EventSink& sink);
    // Waits for an event, at most `timeout` where one is given, then hands
    // it and every other pending one to `sink`. True when something
    // reached the program, or a wake came.
    bool wait(EventSink& sink, std::optional<std::chrono::milliseconds> timeout);
    // From any thread: ends a wait in progress.
    void wake();

  private:
    // Each returns true when something reached the program (or a wake came).
    bool handle(const SDL_Event& event, EventSink& sink);
    bool handle_key(const SDL_KeyboardEvent& key, EventSink& sink);
    bool handle_window(const SDL_WindowEvent& window, EventSink& sink);
    // Displays came, went or changed their mode: full screen is fitted again.
    bool displays_changed();

    SdlScreen& screen_;
    SdlPacing& pacing_;
    DisplayLoss& loss_;
    uint32_t wake_event_;
};

}  // namespace platform::host::sdl
