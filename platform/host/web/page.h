// The page's side of the web host: what the C++ asks of the HTML page it
// runs in (web/page.js). Those that wait give control back to the browser
// until they return (Asyncify), so nothing ever spins on the page's thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/placement.h"

namespace platform::host::web {

class WebHost;

// The screen the page's address names (its fragment: "crosshatch", ...),
// or empty; told back when it is none of `names`.
std::string page_start_screen();
void page_unknown_start_screen(const char* names);

// The page sends key presses to `host` from now on.
void page_attach(WebHost* host);
void page_detach();

// The canvas's backing store, in device pixels.
int page_width();
int page_height();
// Whether the tab is hidden (no animation frames come then).
bool page_hidden();
// Whether the canvas was resized, or lost its content, since last asked.
bool page_take_redraw();
// How the page asks for the picture to be laid on the canvas: as the host
// does on a display, or at its own resolution, one device pixel to a pixel.
enum class PagePresentation { Fill, Integer, Stretch, OwnSize };
PagePresentation page_presentation();

// Draws the parts `regions` of a width x height RGBA picture into the
// canvas, the picture's top left at (x, y), pixel for pixel; black around
// the picture wherever it moved.
void page_draw(const uint32_t* rgba, int x, int y, int width, int height,
               const std::vector<Rect>& regions);
// For the page's statistics: pass number `pass` (from 1) is done, and was
// handed a new picture or not; a key went to the machine after `pass`,
// while the program waited for one (idle) or between two passes.
void page_count_pass(uint64_t pass, bool new_picture);
void page_log_key(uint64_t pass, uint16_t word, bool idle);
// The program waits for a key (or no longer does).
void page_set_waiting(bool waiting);

// Waits for the next animation frame; false when the tab became hidden
// before one came.
bool page_next_animation_frame();
// Sleeps until the tab is shown, or the page has input for the host.
void page_wait_shown();
// Sleeps for `ms` milliseconds.
void page_sleep(double ms);
// Sleeps until the page has input for the host (a key, a resize, the tab
// shown or hidden) or, unless `ms` is negative, `ms` milliseconds pass.
void page_wait_input(double ms);

// The program has ended with `status`; `message` is one line or empty.
// The page offers to start it again.
void page_ended(int status, const char* message);
// Whether a key or a click asked for that since.
bool page_wants_start_again();
// Starts a fresh instance of the program, once this one has returned.
void page_start_again();

}  // namespace platform::host::web
