// Where a renderer shows the picture (one that presents at the display's
// vertical blank): the last picture drawn, kept in a streaming texture
// already scaled to its place, so that an expose draws it again without
// asking the machine; and drawing it into the renderer's back buffer, black
// around it. The picture is scanned and scaled into the locked texture in
// place, each pixel written once. The renderer copies the texture pixel for
// pixel: how the picture is sampled is the scaler's
// (host/picture_scaler.h), the same on every renderer.
#pragma once

#include <SDL.h>

#include "host/host.h"
#include "host/picture_scaler.h"
#include "host/placement.h"
#include "host/sdl/held_picture.h"

namespace platform::host::sdl {

class PictureTexture {
  public:
    PictureTexture() = default;
    ~PictureTexture() { release(); }
    PictureTexture(const PictureTexture&) = delete;
    PictureTexture& operator=(const PictureTexture&) = delete;

    // Puts `frame`, laid as `placement` says, in `renderer`'s back buffer:
    // scanned and scaled afresh when it changed, was laid otherwise, or the
    // texture does not hold it. False, with SDL's error, on failure.
    bool draw(SDL_Renderer* renderer, const PresentRequest& frame, const Placement& placement);

    bool holds_picture() const { return held_.holds_picture(); }
    // The texture's content was lost (render targets or device reset).
    void forget_picture() { held_.forget(); }
    // Before the renderer that made the texture goes.
    void release();
    // Its window was destroyed from outside: SDL is not asked to destroy it.
    void abandon() { texture_ = nullptr; }

  private:
    bool fit(SDL_Renderer* renderer, int width, int height);

    SDL_Texture* texture_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    PictureScaler scaler_;
    HeldPicture held_;
};

}  // namespace platform::host::sdl
