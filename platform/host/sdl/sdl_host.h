// The real host: the adapter on an SDL2 window, full screen by default.
// The screen shows the picture (sdl_screen.h), the pacing decides when
// (sdl_pacing.h), and the input hands on what comes from outside
// (sdl_input.h).
#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "host/host.h"
#include "host/options/host_options.h"
#include "host/sdl/display_loss.h"
#include "host/sdl/sdl_input.h"
#include "host/sdl/sdl_pacing.h"
#include "host/sdl/sdl_screen.h"

namespace platform::host::sdl {

class SdlHost final : public Host {
  public:
    // Throws DisplayUnavailable when no display can be opened. `watcher`
    // gives the desktop's mode back after the VGA's (see SdlScreen).
    explicit SdlHost(const HostOptions& options, watcher::GiveBackWatcher* watcher = nullptr);

    TimePoint now() override;
    void sleep_until(TimePoint t) override;
    TimePoint present_at_vblank(const PresentRequest& frame) override;
    void poll_events(EventSink& sink) override;
    void wait_events(const PresentRequest& frame, EventSink& sink,
                     std::optional<TimePoint> wake_at) override;
    void wake() override;

    // When the display goes too suddenly for the run to unwind, `last_words`
    // is called before the process ends: it writes what must not be lost,
    // without waiting and without a word to the display. Empty: nothing is.
    void before_sudden_end(std::function<void()> last_words) {
        screen_.before_sudden_end(std::move(last_words));
    }

    // The process ends next: the picture leaves the screen at once, and
    // what SDL would tear down waiting on the display is left to the
    // process's exit. Then only the destructor is called.
    void leave_to_process_exit() { screen_.leave_to_process_exit(); }

  private:
    // In the order they are made; each goes before the ones that use it.
    SdlScreen screen_;
    DisplayLoss loss_;
    SdlPacing pacing_;
    SdlInput input_;
};

}  // namespace platform::host::sdl
