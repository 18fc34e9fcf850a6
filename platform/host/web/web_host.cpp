#include "host/web/web_host.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "host/menu_taps.h"
#include "host/start_screens.h"
#include "host/web/browser_keys.h"
#include "host/web/page.h"

namespace platform::host::web {

namespace {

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
    // A screen named in the page's address: its keys are the first the
    // program reads, when it first waits for a key, as a person would type
    // them at the menu.
    const std::string name = page_start_screen();
    if (!name.empty()) {
        if (const auto keys = start_screen_keys(name)) {
            start_keys_.assign(keys->begin(), keys->end());
        } else {
            page_unknown_start_screen(start_screen_names().c_str());
        }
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
    Placement placement;
    if (own_size_) {
        const Size size{frame.shape.width, frame.shape.height};
        placement = {TextCellWidth::Nine, size,
                     Rect{(canvas.width - size.width) / 2, (canvas.height - size.height) / 2,
                          size.width, size.height}};
    } else {
        placement = place_picture(canvas, frame.shape, presentation_);
    }
    if (placement != placement_) whole_ = true;
    placement_ = placement;
    text_ = frame.text;
    const Size source = placement_.source;
    const Rect& to = placement_.destination;
    const Size size{to.width, to.height};

    // The picture at its own size in canvas bytes, compared with the last.
    scanned_.resize(static_cast<size_t>(source.width) * source.height);
    if (!scanned_.empty())
        frame.scan_into(scanned_.data(), source.width, placement_.cells, PixelFormat::CanvasRgba);
    if (previous_.size() != scanned_.size()) whole_ = true;
    const Rect changed = whole_ ? Rect{} : changed_block(source);

    rgba_.resize(static_cast<size_t>(size.width) * size.height);
    region_ = whole_ ? Rect{0, 0, size.width, size.height}
                     : scaler_.region_showing(source, size, changed);
    if (region_.width > 0 && region_.height > 0)
        scaler_.scale_region(scanned_.data(), source, source.width, rgba_.data(), size, size.width,
                             region_);
    scanned_.swap(previous_);
}

// The smallest block holding every pixel of the picture that differs from
// the last one. Rows are compared two pixels at a time (every mode's rows
// are an even number of pixels).
Rect WebHost::changed_block(Size source) const {
    int top = source.height, bottom = 0, left = source.width, right = 0;
    const size_t width = static_cast<size_t>(source.width);
    const size_t pairs = width / 2;
    for (int y = 0; y < source.height; ++y) {
        const uint32_t* now = scanned_.data() + y * width;
        const uint32_t* before = previous_.data() + y * width;
        const auto pair = [](const uint32_t* pixels, size_t i) {
            uint64_t two;
            std::memcpy(&two, pixels + 2 * i, sizeof two);
            return two;
        };
        size_t first = 0;
        while (first < pairs && pair(now, first) == pair(before, first))
            ++first;
        size_t first_pixel = 2 * first;
        size_t end_pixel = 2 * pairs;
        if (first == pairs) {
            if (width % 2 == 0 || now[width - 1] == before[width - 1]) continue;
            first_pixel = width - 1;
        } else {
            size_t end = pairs;
            while (pair(now, end - 1) == pair(before, end - 1))
                --end;
            end_pixel = 2 * end;
            if (now[first_pixel] == before[first_pixel]) ++first_pixel;
            if (now[end_pixel - 1] == before[end_pixel - 1]) --end_pixel;
        }
        if (width % 2 != 0 && now[width - 1] != before[width - 1]) end_pixel = width;
        top = std::min(top, y);
        bottom = y + 1;
        left = std::min(left, static_cast<int>(first_pixel));
        right = std::max(right, static_cast<int>(end_pixel));
    }
    if (bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

void WebHost::draw_prepared() {
    const Rect& to = placement_.destination;
    page_draw(rgba_.data(), to.x, to.y, to.width, to.height, region_.x, region_.y, region_.width,
              region_.height);
    whole_ = false;
    canvas_current_ = true;
}

// Whether the canvas must be drawn for `frame`: it changed, or the page
// lost or resized the canvas (then it is drawn whole).
bool WebHost::wants_drawing(const PresentRequest& frame) {
    if (frame.changed) canvas_current_ = false;
    if (page_take_redraw()) {
        whole_ = true;
        canvas_current_ = false;
    }
    return !canvas_current_;
}

TimePoint WebHost::present_at_vblank(const PresentRequest& frame) {
    const bool redraw = wants_drawing(frame);
    if (!page_hidden()) {
        if (redraw) prepare(frame);
        if (page_next_animation_frame()) {
            if (redraw) draw_prepared();
            page_count_pass(++passes_, frame.changed);
            return now();
        }
    }
    // No one can see it: nothing is drawn, and the machine sleeps until the
    // tab is shown again (or a key comes), then goes on from the mode's
    // next blank. A pass is one refresh nobody saw; none are made up.
    whole_ = true;
    page_wait_shown();
    page_count_pass(++passes_, frame.changed);
    const TimePoint vblank = frame.blanks.next_after(now());
    sleep_until(vblank);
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
    bool redraw = wants_drawing(frame);
    for (;;) {
        if (redraw && !page_hidden()) {
            prepare(frame);
            draw_prepared();
        }
        for (const console::BiosKey key : start_keys_)
            events_.push_back({false, key});
        start_keys_.clear();
        if (deliver(sink, true)) return;
        double wait_ms = -1;  // until something happens
        // A blink nobody sees needs no wake-up: showing the tab wakes it.
        if (wake_at && !page_hidden()) {
            const Duration left = *wake_at - now();
            if (left <= Duration::zero()) return;
            wait_ms = milliseconds(left);
        }
        page_wait_input(wait_ms);
        redraw = wants_drawing(frame);
    }
}

KeyMeaning::Kind WebHost::key_down(std::string_view code, console::ShiftState shifts, bool repeat) {
    const auto usage = usage_of_code(code);
    if (!usage) return KeyMeaning::Kind::Nothing;
    if (const auto key = stand_in_key(*usage, shifts)) {
        events_.push_back({false, *key});
        return KeyMeaning::Kind::Key;
    }
    const KeyMeaning meaning = key_meaning(*usage, shifts);
    // The keyboard's repeat types the key again; it does not break again.
    if (meaning.kind == KeyMeaning::Kind::Key) events_.push_back({false, meaning.key});
    if (meaning.kind == KeyMeaning::Kind::CtrlBreak && !repeat) events_.push_back({true, {}});
    if (meaning.kind == KeyMeaning::Kind::NextPresentation && !repeat) {
        presentation_ = next_presentation(presentation_);
        own_size_ = false;
        canvas_current_ = false;
        whole_ = true;
    }
    return meaning.kind;
}

void WebHost::type(console::BiosKey key) {
    events_.push_back({false, key});
}

int WebHost::tap(int x, int y) {
    const Rect& to = placement_.destination;
    const Size source = placement_.source;
    if (!text_ || to.width <= 0 || to.height <= 0 || x < to.x || y < to.y || x >= to.x + to.width ||
        y >= to.y + to.height)
        return 0;
    // The source pixel under the tap, as the scaler maps it, and its cell.
    const int64_t u = x - to.x;
    const int64_t v = y - to.y;
    const int sx = static_cast<int>((2 * u + 1) * source.width / (2 * to.width));
    const int sy = static_cast<int>((2 * v + 1) * source.height / (2 * to.height));
    const int column = sx * vga::TextMemory::kColumns / source.width;
    const int row = sy * vga::TextMemory::kRows / source.height;
    const std::vector<console::BiosKey> keys = menu_taps_.tap(*text_, column, row);
    for (const console::BiosKey key : keys)
        events_.push_back({false, key});
    return static_cast<int>(keys.size());
}

void WebHost::show(const PresentRequest& frame) {
    page_take_redraw();
    whole_ = true;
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

// A key of the page's own controls: a BIOS word, as the control typed it.
extern "C" EMSCRIPTEN_KEEPALIVE void testpat_type_word(platform::host::web::WebHost* host,
                                                       int word) {
    host->type(platform::console::BiosKey::from_word(static_cast<uint16_t>(word)));
}

// A tap or click at (x, y) on the canvas, in its device pixels: on the
// menu, the keys that select or run the entry there. Gives how many keys
// it typed.
extern "C" EMSCRIPTEN_KEEPALIVE int testpat_tap(platform::host::web::WebHost* host, int x, int y) {
    return host->tap(x, y);
}
