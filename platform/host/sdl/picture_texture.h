// The last picture scanned out, kept in a streaming texture of the mode's
// own size, so that an expose or a resize draws it again without asking the
// machine; and drawing it, placed, into the renderer's back buffer.
#pragma once

#include <SDL.h>

#include "host/host.h"

namespace platform::host::sdl {

class PictureTexture {
  public:
    PictureTexture() = default;
    ~PictureTexture() { release(); }
    PictureTexture(const PictureTexture&) = delete;
    PictureTexture& operator=(const PictureTexture&) = delete;

    // Puts `frame` in `renderer`'s back buffer, black around it: scanned
    // afresh when it changed or the texture does not hold it. False, with
    // SDL's error, on failure.
    bool draw(SDL_Renderer* renderer, const PresentRequest& frame);

    bool holds_picture() const { return holds_picture_; }
    // The texture's content was lost (render targets or device reset).
    void forget_picture() { holds_picture_ = false; }
    // Before the renderer that made the texture goes.
    void release();
    // Its window was destroyed from outside: SDL is not asked to destroy it.
    void abandon() { texture_ = nullptr; }

  private:
    bool fit(SDL_Renderer* renderer, int width, int height);
    bool draw_held_picture(SDL_Renderer* renderer);

    SDL_Texture* texture_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    vga::Mode held_mode_ = vga::Mode::Text80x25;
    bool holds_picture_ = false;
};

}  // namespace platform::host::sdl
