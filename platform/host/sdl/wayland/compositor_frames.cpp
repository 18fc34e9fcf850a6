/*
 * Judges whether the compositor shows the window by numbering its frame callbacks and keeping the
 * highest number answered. One is requested before each present; after it, the request before that
 * must have been answered, or the window counts as hidden. From then on asks_again looks for an
 * answer newer than the last one known at that moment. Without a Wayland surface nothing is
 * requested and frames count as shown.
 */
#include "host/sdl/wayland/compositor_frames.h"

#include <SDL_syswm.h>
#include <poll.h>
#include <wayland-client.h>

namespace platform::host::sdl {

namespace {

// The window's Wayland surface and display, or nulls.
std::pair<wl_display*, wl_surface*> wayland_surface_of(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_WAYLAND)
        return {info.info.wl.display, info.info.wl.surface};
#else
    (void)window;
#endif
    return {nullptr, nullptr};
}

}  // namespace

CompositorFrames::CompositorFrames(SDL_Window* window) : window_(window) {
    std::tie(display_, surface_) = wayland_surface_of(window);
    if (display_ == nullptr || surface_ == nullptr) {
        display_ = nullptr;
        return;
    }
    // Callbacks on a queue of their own, so SDL's dispatching never runs
    // them and they never wait for SDL's.
    queue_ = wl_display_create_queue(display_);
    // Callbacks made through the wrapper start out on the private queue, while SDL's own surface
    // proxy stays on its queue.
    surface_on_queue_ = static_cast<wl_surface*>(wl_proxy_create_wrapper(surface_));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(surface_on_queue_), queue_);
}

CompositorFrames::~CompositorFrames() {
    if (!active()) return;
    for (const auto& [callback, number] : waiting_)
        wl_callback_destroy(callback);
    wl_proxy_wrapper_destroy(surface_on_queue_);
    wl_event_queue_destroy(queue_);
}

void CompositorFrames::on_done(void* data, wl_callback* callback, uint32_t) {
    auto* self = static_cast<CompositorFrames*>(data);
    const auto found = self->waiting_.find(callback);
    if (found != self->waiting_.end()) {
        if (found->second > self->answered_) self->answered_ = found->second;
        self->waiting_.erase(found);
    }
    wl_callback_destroy(callback);
}

// SDL may have made a new surface, whose predecessor's callbacks can no longer be counted on.
// Counting them as answered keeps the next present from looking hidden: with 7 asked and 5
// answered, answered_ becomes 7, enough for request 8.
void CompositorFrames::follow_surface() {
    const auto [display, surface] = wayland_surface_of(window_);
    if (surface == surface_ || surface == nullptr) return;
    for (const auto& [callback, number] : waiting_)
        wl_callback_destroy(callback);
    waiting_.clear();
    answered_ = asked_;
    wl_proxy_wrapper_destroy(surface_on_queue_);
    surface_ = surface;
    surface_on_queue_ = static_cast<wl_surface*>(wl_proxy_create_wrapper(surface_));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(surface_on_queue_), queue_);
}

// Without `commit`, the request takes effect with the commit the coming present makes.
void CompositorFrames::ask(bool commit) {
    static const wl_callback_listener listener = {&CompositorFrames::on_done};
    wl_callback* callback = wl_surface_frame(surface_on_queue_);
    wl_callback_add_listener(callback, &listener, this);
    waiting_.emplace(callback, ++asked_);
    // The surface as it stands: no new picture, only the request.
    if (commit) wl_surface_commit(surface_);
    wl_display_flush(display_);
}

void CompositorFrames::take_answers() {
    // Reading is shared with SDL: prepare, read what is there, dispatch.
    while (wl_display_prepare_read_queue(display_, queue_) != 0)
        wl_display_dispatch_queue_pending(display_, queue_);
    // The zero timeout keeps this from blocking. A prepared read must end in a read or a cancel,
    // or other readers of the display would wait for it.
    pollfd readable{wl_display_get_fd(display_), POLLIN, 0};
    if (poll(&readable, 1, 0) > 0) {
        wl_display_read_events(display_);
    } else {
        wl_display_cancel_read(display_);
    }
    wl_display_dispatch_queue_pending(display_, queue_);
}

void CompositorFrames::before_present() {
    if (!active()) return;
    follow_surface();
    ask(false);
}

bool CompositorFrames::previous_frame_shown() {
    if (!active()) return true;
    take_answers();
    // The newest request may still be pending: with 5 asked, 4 answered is shown, 3 is hidden. A
    // first request has no predecessor to judge by.
    const bool shown = asked_ < 2 || answered_ >= asked_ - 1;
    if (!shown) answered_when_hidden_ = answered_;
    return shown;
}

bool CompositorFrames::asks_again() {
    if (!active()) return false;
    follow_surface();
    take_answers();
    if (answered_ > answered_when_hidden_) return true;
    // One outstanding request is enough, so repeated calls do not pile up callbacks while the
    // window stays hidden.
    if (waiting_.empty()) ask(true);
    return false;
}

}  // namespace platform::host::sdl
