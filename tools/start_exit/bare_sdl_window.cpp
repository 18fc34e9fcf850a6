// testpat-bare-sdl-window: the least an SDL program does to put a picture on
// the whole screen, as the floor testpat's start and exit are measured
// against: SDL's video subsystem with its defaults, a borderless window of
// the display's size, one present of a green picture, and then, at Esc, a
// window close or SIGTERM (SDL's own handler makes it a quit), SDL's usual
// teardown.
//
// The picture goes up through the window's own pixels, as testpat's does on
// a display that does not say how often it refreshes: left to itself SDL
// would put them through OpenGL, and loading the GL driver would make the
// floor several times dearer than any program that draws in software.
#include <SDL.h>

#include <cstdio>

int main(int, char**) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "testpat-bare-sdl-window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Rect bounds{};
    SDL_GetDisplayBounds(0, &bounds);
    SDL_Window* window = SDL_CreateWindow("testpat-bare-sdl-window", bounds.x, bounds.y, bounds.w,
                                          bounds.h, SDL_WINDOW_BORDERLESS);
    SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    if (surface == nullptr) {
        std::fprintf(stderr, "testpat-bare-sdl-window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x00, 0xaa, 0x00));
    SDL_UpdateWindowSurface(window);

    SDL_Event event;
    while (SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT) break;
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) break;
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
