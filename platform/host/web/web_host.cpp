#include "host/web/web_host.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <chrono>

#include "host/web/browser_keys.h"
#include "host/web/page.h"

namespace platform::host::web {

namespace {

// The DAC's 0xRRGGBB as a canvas's RGBA bytes, opaque.
uint32_t canvas_pixel(Rgb rgb) {
    return 0xff000000u | (rgb & 0xff) << 16 | (rgb & 0xff00) | (rgb >> 16 & 0xff);
}

// Whole milliseconds, rounded up: a page's timers take whole milliseconds
// and drop the rest, and a wait that ends early would hand the program a
// vertical blank still to come.
double milliseconds(Duration d) {
    return static_cast<double>(std::chrono::ceil<std::chrono::milliseconds>(d).count());
}

}  // namespace

WebHost::WebHost() {
    page_attach(this);
    switch (page_presentation()) {
        case PagePresentation::Integer:
            presentation_ = Presentation::Integer;
            break;
        case PagePresentation::Stretch:
            presentation_ = Presentation::Stretch;
            break;
        case PagePresentation::OwnSize:
            own_size_ = true;
            break;
        case PagePresentation::Fill:
            break;
    }
}

WebHost::~WebHost() {
    page_detach();
}

TimePoint WebHost::now() {
    return std::chrono::steady_clock::now();
}

void WebHost::sleep_until(TimePoint t) {
    for (Duration left = t - now(); left > Duration::zero(); left = t - now())
        page_sleep(milliseconds(left));
}

void WebHost::prepare(const PresentRequest& frame) {
    const Size canvas{page_width(), page_height()};
    if (own_size_) {
        const Size size{frame.shape.width, frame.shape.height};
        placement_ = {TextCellWidth::Nine, size,
                      Rect{(canvas.width - size.width) / 2, (canvas.height - size.height) / 2,
                           size.width, size.height}};
    } else {
        placement_ = place_picture(canvas, frame.shape, presentation_);
    }
    const Rect& to = placement_.destination;
    scaled_.resize(static_cast<size_t>(to.width) * to.height);
    if (!scaled_.empty()) scaler_.draw(frame, placement_, scaled_.data(), to.width);
    rgba_.resize(scaled_.size());
    std::transform(scaled_.begin(), scaled_.end(), rgba_.begin(), canvas_pixel);
}

void WebHost::draw_prepared() {
    const Rect& to = placement_.destination;
    page_draw(rgba_.data(), to.x, to.y, to.width, to.height);
    canvas_current_ = true;
}

TimePoint WebHost::present_at_vblank(const PresentRequest& frame) {
    if (frame.changed) canvas_current_ = false;
    const bool redraw = page_take_redraw() || !canvas_current_;
    if (!page_hidden()) {
        if (redraw) prepare(frame);
        if (page_next_animation_frame()) {
            if (redraw) draw_prepared();
            page_count_pass(++passes_, frame.changed);
            return now();
        }
    }
    // No one can see it: the mode's clock paces, and nothing is drawn until
    // the tab is shown again.
    const TimePoint vblank = frame.blanks.next_after(now());
    sleep_until(vblank);
    page_count_pass(++passes_, frame.changed);
    return vblank;
}

bool WebHost::deliver(EventSink& sink, bool idle) {
    if (events_.empty()) return false;
    while (!events_.empty()) {
        const Event event = events_.front();
        events_.pop_front();
        if (event.ctrl_break) {
            sink.on_ctrl_break();
        } else {
            page_log_key(passes_, event.key.word(), idle);
            sink.on_key(event.key);
        }
    }
    return true;
}

void WebHost::poll_events(EventSink& sink) {
    deliver(sink, false);
}

void WebHost::wait_events(const PresentRequest& frame, EventSink& sink,
                          std::optional<TimePoint> wake_at) {
    page_set_waiting(true);
    wait_for_input(frame, sink, wake_at);
    page_set_waiting(false);
}

void WebHost::wait_for_input(const PresentRequest& frame, EventSink& sink,
                             std::optional<TimePoint> wake_at) {
    if (frame.changed) canvas_current_ = false;
    bool redraw = page_take_redraw() || !canvas_current_;
    for (;;) {
        if (redraw && !page_hidden()) {
            prepare(frame);
            draw_prepared();
        }
        if (deliver(sink, true)) return;
        double wait_ms = -1;  // until something happens
        if (wake_at) {
            const Duration left = *wake_at - now();
            if (left <= Duration::zero()) return;
            wait_ms = milliseconds(left);
        }
        page_wait_input(wait_ms);
        redraw = page_take_redraw() || !canvas_current_;
    }
}

KeyMeaning::Kind WebHost::key_down(std::string_view code, console::ShiftState shifts, bool repeat) {
    const auto usage = usage_of_code(code);
    if (!usage) return KeyMeaning::Kind::Nothing;
    const KeyMeaning meaning = key_meaning(*usage, shifts);
    // The keyboard's repeat types the key again; it does not break again.
    if (meaning.kind == KeyMeaning::Kind::Key) events_.push_back({false, meaning.key});
    if (meaning.kind == KeyMeaning::Kind::CtrlBreak && !repeat) events_.push_back({true, {}});
    if (meaning.kind == KeyMeaning::Kind::NextPresentation && !repeat) {
        presentation_ = next_presentation(presentation_);
        own_size_ = false;
        canvas_current_ = false;
    }
    return meaning.kind;
}

void WebHost::show(const PresentRequest& frame) {
    prepare(frame);
    draw_prepared();
}

}  // namespace platform::host::web

// The page's key handler: the shift states are bits (1 Shift, 2 Ctrl, 4 Alt
// or AltGr, 8 Caps Lock, 16 Num Lock); gives KeyMeaning::Kind.
extern "C" EMSCRIPTEN_KEEPALIVE int testpat_key_down(platform::host::web::WebHost* host,
                                                     const char* code, int shifts, int repeat) {
    platform::console::ShiftState state;
    state.shift = shifts & 1;
    state.ctrl = shifts & 2;
    state.alt = shifts & 4;
    state.caps_lock = shifts & 8;
    state.num_lock = shifts & 16;
    return static_cast<int>(host->key_down(code, state, repeat != 0));
}
