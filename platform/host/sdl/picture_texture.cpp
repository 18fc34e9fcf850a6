/*
 * Keeps the scaled picture in a texture of the destination's size and copies it into the back
 * buffer. Drawing fits the texture first, scans into it only when the held record calls for that,
 * then clears and copies; the record must never outlive the pixels it describes.
 */
#include "host/sdl/picture_texture.h"

namespace platform::host::sdl {

void PictureTexture::release() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    // A new texture starts without a picture, so a record left standing would make the next draw
    // skip its scan.
    held_.forget();
}

bool PictureTexture::fit(SDL_Renderer* renderer, int width, int height) {
    if (texture_ != nullptr && width_ == width && height_ == height) return true;
    release();
    // Rgb is 0x00RRGGBB in a 32-bit word: SDL's RGB888.
    texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
    if (texture_ == nullptr) return false;
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    width_ = width;
    height_ = height;
    return true;
}

bool PictureTexture::draw(SDL_Renderer* renderer, const PresentRequest& frame,
                          const Placement& placement) {
    const Rect to = placement.destination;
    if (to.width > 0 && to.height > 0) {
        if (!fit(renderer, to.width, to.height)) return false;
        if (held_.needs_scan(frame, placement)) {
            void* pixels = nullptr;
            int pitch = 0;
            if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return false;
            // SDL counts the pitch in bytes, the scaler in pixels.
            scaler_.draw_in_place(frame, placement, static_cast<Rgb*>(pixels),
                                  pitch / static_cast<int>(sizeof(Rgb)));
            SDL_UnlockTexture(texture_);
            // Recorded only once scanned: a failed lock returns earlier, so the next draw tries
            // again.
            held_.hold(frame, placement);
        }
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    if (SDL_RenderClear(renderer) != 0) return false;
    if (to.width <= 0 || to.height <= 0) return true;  // minimised: nothing to show
    const SDL_Rect destination{to.x, to.y, to.width, to.height};
    return SDL_RenderCopy(renderer, texture_, nullptr, &destination) == 0;
}

}  // namespace platform::host::sdl
