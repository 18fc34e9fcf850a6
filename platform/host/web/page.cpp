// Calls into the page: each is a line of JavaScript over Module.page, the
// object web/page.js hands the module.
#include "host/web/page.h"

#include <emscripten/emscripten.h>

// clang-format off
EM_JS(void, testpat_page_attach, (void* host), { Module.page.attach(host); });
EM_JS(void, testpat_page_detach, (), { Module.page.detach(); });
// stringToUTF8 writes at most `size` bytes, the closing zero included, and the fallback makes a
// missing name an empty string.
EM_JS(void, testpat_page_start_screen, (char* name, int size), {
    stringToUTF8(Module.page.startScreen || "", name, size);
});
EM_JS(void, testpat_page_unknown_start_screen, (const char* names), {
    Module.page.unknownStartScreen(UTF8ToString(names));
});
EM_JS(int, testpat_page_width, (), { return Module.page.canvas.width; });
EM_JS(int, testpat_page_height, (), { return Module.page.canvas.height; });
EM_JS(int, testpat_page_hidden, (), { return document.hidden ? 1 : 0; });
EM_JS(int, testpat_page_take_redraw, (), { return Module.page.takeRedraw() ? 1 : 0; });
// Pointers reach JavaScript as byte offsets, while HEAP32 is indexed in ints, hence the shift by
// 2. With `regions` at 4096 and a count of 2, the view runs from index 1024 up to 1032, four ints
// a region. It is a view of the module's memory, not a copy, so it holds these regions only while
// the vector does.
EM_JS(void, testpat_page_draw,
      (const void* rgba, int x, int y, int width, int height, const int* regions, int count), {
    Module.page.draw(HEAPU8, rgba, x, y, width, height,
                     HEAP32.subarray(regions >> 2, (regions >> 2) + 4 * count));
});
EM_JS(int, testpat_page_presentation, (), { return Module.page.presentation; });
EM_JS(void, testpat_page_count_pass, (double pass, int new_picture), {
    Module.page.countPass(pass, new_picture !== 0);
});
EM_JS(void, testpat_page_log_key, (double pass, int word, int idle), {
    Module.page.logKey(pass, word, idle !== 0);
});
// The C++ stack is suspended at the await and the browser's events run meanwhile. A key handler
// may therefore enter WebHost and add to its queue before this returns, so callers must look at
// such state again afterwards.
EM_ASYNC_JS(int, testpat_page_next_animation_frame, (), {
    return await Module.page.nextAnimationFrame() ? 1 : 0;
});
EM_ASYNC_JS(void, testpat_page_wait_shown, (), { await Module.page.waitShown(); });
// Timers may fire late, and a fraction of a millisecond may be dropped, so WebHost rounds up and
// checks the clock again after each sleep.
EM_ASYNC_JS(void, testpat_page_sleep, (double ms), {
    await new Promise(resolve => setTimeout(resolve, ms));
});
EM_ASYNC_JS(void, testpat_page_wait_input, (double ms), { await Module.page.waitInput(ms); });
// UTF8ToString makes a JavaScript string of its own, so the page may keep the message after the
// caller's buffer has gone.
EM_JS(void, testpat_page_ended, (int status, const char* message), {
    Module.page.ended(status, UTF8ToString(message));
});
EM_JS(void, testpat_page_set_waiting, (int waiting), { Module.page.setWaiting(waiting !== 0); });
EM_JS(int, testpat_page_wants_start_again, (), { return Module.page.wantsStartAgain() ? 1 : 0; });
EM_JS(void, testpat_page_start_again, (), { Module.page.startAgain(); });
// clang-format on

namespace platform::host::web {

std::string page_start_screen() {
    // Room for 31 bytes and the closing zero; a longer name arrives cut short and is then looked
    // up as it stands.
    char name[32] = {};
    testpat_page_start_screen(name, sizeof name);
    return name;
}
void page_unknown_start_screen(const char* names) {
    testpat_page_unknown_start_screen(names);
}
// The page holds a bare pointer and hands it back through the exported key and tap functions, so
// it must be detached before the host is destroyed, as WebHost's destructor does.
void page_attach(WebHost* host) {
    testpat_page_attach(host);
}
void page_detach() {
    testpat_page_detach();
}
int page_width() {
    return testpat_page_width();
}
int page_height() {
    return testpat_page_height();
}
bool page_hidden() {
    return testpat_page_hidden() != 0;
}
// Asking uses the answer up: a caller that gets true must draw the whole canvas, or remember to.
bool page_take_redraw() {
    return testpat_page_take_redraw() != 0;
}
void page_draw(const uint32_t* rgba, int x, int y, int width, int height,
               const std::vector<Rect>& regions) {
    // The regions go over as a flat run of ints, so a field added to Rect would shift each one
    // after the first; this stops the build instead.
    static_assert(sizeof(Rect) == 4 * sizeof(int), "a region is four ints: x, y, width, height");
    testpat_page_draw(rgba, x, y, width, height, reinterpret_cast<const int*>(regions.data()),
                      static_cast<int>(regions.size()));
}
void page_wait_shown() {
    testpat_page_wait_shown();
}
// The numbers are an agreement with the page's script and must change on both sides together. Any
// value other than 1 to 3 falls back to Fill.
PagePresentation page_presentation() {
    switch (testpat_page_presentation()) {
        case 1:
            return PagePresentation::Integer;
        case 2:
            return PagePresentation::Stretch;
        case 3:
            return PagePresentation::OwnSize;
        default:
            return PagePresentation::Fill;
    }
}
void page_count_pass(uint64_t pass, bool new_picture) {
    // A JavaScript number is a double, exact for whole numbers up to 2^53, far beyond any pass
    // count a run reaches.
    testpat_page_count_pass(static_cast<double>(pass), new_picture ? 1 : 0);
}
void page_log_key(uint64_t pass, uint16_t word, bool idle) {
    testpat_page_log_key(static_cast<double>(pass), word, idle ? 1 : 0);
}
bool page_next_animation_frame() {
    return testpat_page_next_animation_frame() != 0;
}
void page_sleep(double ms) {
    testpat_page_sleep(ms);
}
void page_wait_input(double ms) {
    testpat_page_wait_input(ms);
}
void page_ended(int status, const char* message) {
    testpat_page_ended(status, message);
}

}  // namespace platform::host::web

namespace platform::host::web {

void page_set_waiting(bool waiting) {
    testpat_page_set_waiting(waiting ? 1 : 0);
}
bool page_wants_start_again() {
    return testpat_page_wants_start_again() != 0;
}
void page_start_again() {
    testpat_page_start_again();
}

}  // namespace platform::host::web
