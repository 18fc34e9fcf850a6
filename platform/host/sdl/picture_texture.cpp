#include "host/sdl/picture_texture.h"

#include "host/sdl/picture_placement.h"

namespace platform::host::sdl {

void PictureTexture::release() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    holds_picture_ = false;
}

bool PictureTexture::fit(SDL_Renderer* renderer, int width, int height) {
    if (texture_ != nullptr && width_ == width && height_ == height) return true;
    release();
    // vga::Rgb is 0x00RRGGBB in a 32-bit word: SDL's RGB888.
    texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
    if (texture_ == nullptr) return false;
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    width_ = width;
    height_ = height;
    return true;
}

bool PictureTexture::draw(SDL_Renderer* renderer, const PresentRequest& frame) {
    const vga::Mode mode = frame.shape.mode;
    if (!fit(renderer, frame.shape.width, frame.shape.height)) return false;
    if (frame.changed || !holds_picture_ || held_mode_ != mode) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return false;
        frame.scan_into(static_cast<Rgb*>(pixels), pitch / static_cast<int>(sizeof(Rgb)));
        SDL_UnlockTexture(texture_);
        held_mode_ = mode;
        holds_picture_ = true;
    }
    return draw_held_picture(renderer);
}

bool PictureTexture::draw_held_picture(SDL_Renderer* renderer) {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0) return false;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    if (SDL_RenderClear(renderer) != 0) return false;
    const Rect to = place_picture(width, height, held_mode_).destination;
    const SDL_Rect destination{to.x, to.y, to.width, to.height};
    return SDL_RenderCopy(renderer, texture_, nullptr, &destination) == 0;
}

}  // namespace platform::host::sdl
