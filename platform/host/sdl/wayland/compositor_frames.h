// Whether a Wayland compositor is showing the window, from its frame
// callbacks: the compositor asks for a frame of a surface when it has
// shown the last one, and asks nothing of a surface no output shows (a
// window on another workspace, a minimised one). No event says so.
//
// SDL paces presents by the same callbacks, but where none comes it waits
// ten refreshes and presents anyway, every frame, and tells the program
// nothing. Here every present asks for a callback of its own too: where
// the one asked for by the present before has not come by the time SDL's
// present returns, the compositor showed nothing, and the window counts as
// hidden; the host then draws nothing and sleeps on the mode's clock. One
// request stays with the compositor meanwhile (with the surface committed
// as it stands), and its answer means the window is shown again.
//
// On other video drivers it does nothing, and says nothing.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>

struct wl_callback;
struct wl_display;
struct wl_event_queue;
struct wl_surface;

namespace platform::host::sdl {

class CompositorFrames {
  public:
    explicit CompositorFrames(SDL_Window* window);
    ~CompositorFrames();
    CompositorFrames(const CompositorFrames&) = delete;
    CompositorFrames& operator=(const CompositorFrames&) = delete;

    // Whether the window is a Wayland surface.
    bool active() const { return display_ != nullptr; }

    // Just before a present: a callback for the frame that follows it.
    void before_present();
    // Just after one: false when the compositor did not ask for the frame
    // after the present before, that is did not show it.
    bool previous_frame_shown();
    // While the window counts as hidden: whether the compositor has asked
    // for a frame since previous_frame_shown() said it had not. Asks for
    // one where nothing is asked yet.
    bool asks_again();

  private:
    static void on_done(void* data, wl_callback* callback, uint32_t time);
    // The surface SDL draws on now; a new one (SDL may make the window
    // anew) drops the requests of the old.
    void follow_surface();
    void ask(bool commit);
    // Reads what the compositor has sent, without waiting, and hands this
    // queue's part of it to the callbacks.
    void take_answers();

    SDL_Window* window_;
    wl_display* display_ = nullptr;
    wl_surface* surface_ = nullptr;
    wl_event_queue* queue_ = nullptr;
    wl_surface* surface_on_queue_ = nullptr;
    // Requests numbered from 1, those not answered yet, and the highest
    // answered: the compositor answers in order.
    uint64_t asked_ = 0;
    std::map<wl_callback*, uint64_t> waiting_;
    uint64_t answered_ = 0;
    uint64_t answered_when_hidden_ = 0;
};

}  // namespace platform::host::sdl
