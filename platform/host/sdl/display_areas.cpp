/*
 * Lists the displays as rectangles on the desktop and picks the one a window belongs to.
 * displays_for measures SDL's outputs first; if x11_monitors yields monitors, those take their
 * place, each given its usable part by monitor_over. display_holding then answers with an index
 * into such a list.
 */
#include "host/sdl/display_areas.h"

#include <algorithm>

#include "host/sdl/x11/x11_monitors.h"

namespace platform::host::sdl {

namespace {

// Index for index; one SDL cannot measure is left empty.
std::vector<DisplayArea> sdl_displays() {
    // SDL reports failure as a negative count, which would otherwise turn into a huge vector size.
    std::vector<DisplayArea> displays(std::max(SDL_GetNumVideoDisplays(), 0));
    for (size_t i = 0; i < displays.size(); ++i) {
        DisplayArea& area = displays[i];
        if (SDL_GetDisplayBounds(static_cast<int>(i), &area.bounds) != 0) continue;
        if (SDL_GetDisplayUsableBounds(static_cast<int>(i), &area.usable) != 0)
            area.usable = area.bounds;
    }
    return displays;
}

long long overlap(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect common{};
    if (!SDL_IntersectRect(&a, &b, &common)) return 0;
    // Widened before multiplying, so a large area cannot overflow int.
    return static_cast<long long>(common.w) * common.h;
}

}  // namespace

Displays displays_for(SDL_Window* window) {
    std::vector<DisplayArea> outputs = sdl_displays();
    const auto monitors = x11_monitors(window);
    if (!monitors) return {std::move(outputs), false};
    Displays displays{{}, true};
    for (const SDL_Rect& monitor : *monitors)
        displays.areas.push_back(monitor_over(monitor, outputs));
    return displays;
}

DisplayArea monitor_over(const SDL_Rect& bounds, const std::vector<DisplayArea>& outputs) {
    // Usable starts as the whole monitor, which stands if no output's usable part meets it.
    DisplayArea monitor{bounds, bounds};
    bool found = false;
    for (const DisplayArea& output : outputs) {
        SDL_Rect part{};
        if (!SDL_IntersectRect(&bounds, &output.usable, &part)) continue;
        if (found) {
            SDL_UnionRect(&monitor.usable, &part, &monitor.usable);
        } else {
            // The first part replaces that starting value; a union with it would always give back
            // the full bounds.
            monitor.usable = part;
            found = true;
        }
    }
    return monitor;
}

int display_holding(const std::vector<DisplayArea>& displays, const SDL_Rect& area) {
    const SDL_Point centre{area.x + area.w / 2, area.y + area.h / 2};
    for (size_t i = 0; i < displays.size(); ++i)
        if (SDL_PointInRect(&centre, &displays[i].bounds)) return static_cast<int>(i);
    int most = 0;
    // Strictly greater, so the earliest of equals wins. An empty list also gives 0, so callers
    // must check for that before indexing.
    for (size_t i = 1; i < displays.size(); ++i)
        if (overlap(area, displays[i].bounds) > overlap(area, displays[most].bounds))
            most = static_cast<int>(i);
    return most;
}

}  // namespace platform::host::sdl
