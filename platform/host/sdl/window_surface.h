// The picture drawn straight into the window's own pixels: SDL's window
// surface, which on an X server is an image in memory shared with it
// (MIT-SHM), copied to the screen by the X server at each present. The
// picture is scanned and scaled there in place, each pixel written once;
// the black around it is drawn only when it is laid anew; and the surface
// keeps it for an expose. No renderer and no texture: nothing else holds
// or copies the picture. Where the window system gives no such surface,
// or not in the picture's own pixel format, a renderer is used instead
// (window_renderer.h).
#pragma once

#include <SDL.h>

#include <optional>

#include "host/host.h"
#include "host/picture_scaler.h"
#include "host/placement.h"
#include "host/sdl/held_picture.h"

namespace platform::host::sdl {

class WindowSurface {
  public:
    // The surface of `window`, if it has one of 32-bit 0x00RRGGBB pixels;
    // false, with SDL's error, if not. It belongs to the window.
    bool open(SDL_Window* window);
    bool is_open() const { return window_ != nullptr; }
    // The window goes, or a renderer takes over.
    void close();

    // The surface's size in pixels, which follows the window's; nothing
    // when it cannot be had.
    std::optional<Size> size();
    // Puts `frame`, laid as `placement` says, in the surface: scanned and
    // scaled afresh when it changed, was laid otherwise, or the surface
    // does not hold it. False, with SDL's error, on failure.
    bool draw(const PresentRequest& frame, const Placement& placement);
    // Shows the surface in the window: the picture, or all of it where the
    // black around the picture is new or the window was exposed. False,
    // with SDL's error, on failure.
    bool present();
    // The window was exposed or shown again: the next present sends all.
    void show_whole() { whole_due_ = true; }

    bool holds_picture() const { return held_.holds_picture(); }
    void forget_picture() { held_.forget(); }

  private:
    // SDL makes a new surface when the window's size changed: what the old
    // one held is gone.
    SDL_Surface* current();
    void draw_around(SDL_Surface* surface, const Rect& picture);

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    void* pixels_ = nullptr;
    PictureScaler scaler_;
    HeldPicture held_;
    // What the next present must send: the whole surface, or only this.
    bool whole_due_ = true;
    SDL_Rect picture_{};
};

}  // namespace platform::host::sdl
