/*
 * Makes an SDL renderer by trying one kind after another until one works, then records what SDL
 * really gave, which set_vsync() relies on later.
 */
#include "host/sdl/window_renderer.h"

namespace platform::host::sdl {

bool WindowRenderer::create(SDL_Window* window, bool accelerated) {
    destroy();
    // Without acceleration the software renderer is tried first; if it fails, the attempts below
    // still run.
    if (!accelerated) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window, -1, 0);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) return false;
    SDL_RendererInfo info{};
    const bool known = SDL_GetRendererInfo(renderer_, &info) == 0;
    // Read from the renderer, not from the flags asked for, as SDL may grant less.
    vsync_ = known && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    software_ = known && (info.flags & SDL_RENDERER_SOFTWARE);
    vsync_on_ = vsync_;
    return true;
}

void WindowRenderer::destroy() {
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    vsync_ = false;
    vsync_on_ = false;
    software_ = false;
}

void WindowRenderer::set_vsync(bool on) {
    if (!vsync_ || on == vsync_on_) return;
    // The state changes only on success, so a refused switch is tried again at the next call.
    if (SDL_RenderSetVSync(renderer_, on ? 1 : 0) == 0) vsync_on_ = on;
}

}  // namespace platform::host::sdl
