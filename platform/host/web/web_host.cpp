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
    rgba_.resize(static_cast<size_t>(size.width) * size.height);
    regions_.clear();
    if (whole_) {
        regions_.push_back({0, 0, size.width, size.height});
    } else {
        for (const Rect& changed : changed_blocks(source))
            regions_.push_back(scaler_.region_showing(source, size, changed));
    }
    for (const Rect& region : regions_)
        if (region.width > 0 && region.height > 0)
            scaler_.scale_region(scanned_.data(), source, source.width, rgba_.data(), size,
                                 size.width, region);
    scanned_.swap(previous_);
}

// The blocks holding every pixel of the picture that differs from the last
// one: for each band of rows, the runs of columns that changed in any of
// them, runs close together taken as one. A figure's outline changes, not
// the ground inside it, so the canvas is given those blocks rather than the
// box round the figure. Rows are compared two pixels at a time.
std::vector<Rect> WebHost::changed_blocks(Size source) {
    constexpr int kBand = 16;  // rows
    constexpr int kGap = 32;   // unchanged columns that still join two runs
    std::vector<Rect> blocks;
    const size_t width = static_cast<size_t>(source.width);
    columns_changed_.resize(width);
    for (int band = 0; band < source.height; band += kBand) {
        const int rows = std::min(kBand, source.height - band);
        int top = rows, bottom = 0;
        std::fill(columns_changed_.begin(), columns_changed_.end(), 0);
        for (int r = 0; r < rows; ++r) {
            const uint32_t* now = scanned_.data() + (band + r) * width;
            const uint32_t* before = previous_.data() + (band + r) * width;
            bool row_changed = false;
            size_t x = 0;
            for (; x + 1 < width; x += 2) {
                uint64_t two_now, two_before;
                std::memcpy(&two_now, now + x, sizeof two_now);
                std::memcpy(&two_before, before + x, sizeof two_before);
                if (two_now == two_before) continue;
                columns_changed_[x] |= now[x] != before[x];
                columns_changed_[x + 1] |= now[x + 1] != before[x + 1];
                row_changed = true;
            }
            if (x < width && now[x] != before[x]) {
                columns_changed_[x] = 1;
                row_changed = true;
            }
            if (!row_changed) continue;
            top = std::min(top, r);
            bottom = r + 1;
        }
        if (bottom <= top) continue;
        int run_start = -1, run_end = -1;
        for (int column = 0; column < source.width; ++column) {
            if (!columns_changed_[column]) continue;
            if (run_start >= 0 && column - run_end > kGap) {
                blocks.push_back({run_start, band + top, run_end - run_start, bottom - top});
                run_start = -1;
            }
            if (run_start < 0) run_start = column;
            run_end = column + 1;
        }
        if (run_start >= 0)
            blocks.push_back({run_start, band + top, run_end - run_start, bottom - top});
    }
    return blocks;
}

void WebHost::draw_prepared() {
    const Rect& to = placement_.destination;
    page_draw(rgba_.data(), to.x, to.y, to.width, to.height, regions_);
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
