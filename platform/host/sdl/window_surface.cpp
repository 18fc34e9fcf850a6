/*
 * Draws the picture into SDL's window surface and sends only the picture's part where that will
 * do. The surface is fetched through current(), which notices a replaced one and voids what held_
 * and whole_due_ say about the old. draw() fills the pixels and records them in held_; present()
 * then chooses between the picture's rectangle and the whole surface.
 */
#include "host/sdl/window_surface.h"

#include <algorithm>

namespace platform::host::sdl {

bool WindowSurface::open(SDL_Window* window) {
    close();
    // The X server's own image, not a texture that SDL would copy it into.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window_ = window;
    SDL_Surface* surface = current();
    // Rgb is 0x00RRGGBB in a 32-bit word: SDL's RGB888.
    if (surface != nullptr && surface->format->format == SDL_PIXELFORMAT_RGB888) return true;
    if (surface != nullptr) SDL_SetError("the window's pixels are not 32-bit RGB");
    close();
    return false;
}

void WindowSurface::close() {
    window_ = nullptr;
    whole_due_ = true;
    surface_ = nullptr;
    pixels_ = nullptr;
    held_.forget();
}

SDL_Surface* WindowSurface::current() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || surface->format->format != SDL_PIXELFORMAT_RGB888) return nullptr;
    // The pixel address is compared as well, since a new surface may sit at the old one's address.
    if (surface != surface_ || surface->pixels != pixels_) {
        held_.forget();
        whole_due_ = true;
    }
    surface_ = surface;
    pixels_ = surface->pixels;
    return surface;
}

std::optional<Size> WindowSurface::size() {
    SDL_Surface* surface = current();
    if (surface == nullptr) return std::nullopt;
    return Size{surface->w, surface->h};
}

void WindowSurface::draw_around(SDL_Surface* surface, const Rect& picture) {
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    const int right = picture.x + picture.width;
    const int bottom = picture.y + picture.height;
    // Bands above, below, left and right of the picture. In an 800x600 surface with a 640x480
    // picture at (80, 60), they are 800x60 at top and bottom and 80x480 at each side; empty bands
    // are skipped below.
    const SDL_Rect around[] = {
        {0, 0, surface->w, picture.y},
        {0, bottom, surface->w, surface->h - bottom},
        {0, picture.y, picture.x, picture.height},
        {right, picture.y, surface->w - right, picture.height},
    };
    for (const SDL_Rect& r : around)
        if (r.w > 0 && r.h > 0) SDL_FillRect(surface, &r, black);
}

bool WindowSurface::draw(const PresentRequest& frame, const Placement& placement) {
    SDL_Surface* surface = current();
    if (surface == nullptr) return false;
    // Asked after current(), which may just have made held_ forget the picture.
    if (!held_.needs_scan(frame, placement)) return true;
    const Rect to = placement.destination;
    if (to.width <= 0 || to.height <= 0) return true;  // minimised: nothing to show
    if (to.x < 0 || to.y < 0 || to.x + to.width > surface->w || to.y + to.height > surface->h)
        return SDL_SetError("the picture does not fit the window") == 0;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    if (!held_.laid_as(placement)) {
        draw_around(surface, to);
        whole_due_ = true;
    }
    // SDL's pitch is in bytes, this one in pixels: 2560 bytes make 640, so a picture at (20, 10)
    // starts at pixel 10 * 640 + 20 = 6420.
    const int pitch = surface->pitch / static_cast<int>(sizeof(Rgb));
    Rgb* pixels = static_cast<Rgb*>(surface->pixels) + static_cast<size_t>(to.y) * pitch + to.x;
    scaler_.draw_in_place(frame, placement, pixels, pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    // Recorded only once the pixels are written, so that a failed lock does not leave the frame
    // marked as held.
    held_.hold(frame, placement);
    picture_ = {to.x, to.y, to.width, to.height};
    return true;
}

bool WindowSurface::present() {
    if (!whole_due_ && held_.holds_picture())
        return SDL_UpdateWindowSurfaceRects(window_, &picture_, 1) == 0;
    whole_due_ = false;
    return SDL_UpdateWindowSurface(window_) == 0;
}

}  // namespace platform::host::sdl
