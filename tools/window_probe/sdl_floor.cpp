// The floor: a bare SDL2 program with a 960x720 window drawn through the
// window surface, waiting on events.  Each key repaints the window in another
// colour.  Like the game under QUORVEL_LATENCY_LOG it writes "frame <time>"
// (the monotonic clock, seconds) to standard error for every frame shown.
#include <SDL.h>
#include <time.h>

#include <cstdio>

static void Show(SDL_Window* window, int shade) {
    SDL_Surface* surf = SDL_GetWindowSurface(window);
    if (!surf) return;
    SDL_FillRect(surf, nullptr, SDL_MapRGB(surf->format, 0, 0, static_cast<Uint8>(shade)));
    SDL_UpdateWindowSurface(window);
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    std::fprintf(stderr, "frame %lld.%09ld\n", static_cast<long long>(ts.tv_sec), ts.tv_nsec);
}

int main(int, char**) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720, SDL_WINDOW_RESIZABLE);
    if (!window) return 1;
    int shade = 170;
    Show(window, shade);
    SDL_Event e;
    while (SDL_WaitEvent(&e)) {
        if (e.type == SDL_QUIT) break;
        if (e.type == SDL_KEYDOWN) {
            shade = shade == 170 ? 85 : 170;
            Show(window, shade);
        } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
            Show(window, shade);
        }
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
