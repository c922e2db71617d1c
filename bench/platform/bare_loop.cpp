// The bare SDL2 loop the platform's figures are measured beside: a 40x30
// grid of 8x8 cells drawn into a 320x240 picture of palette indices,
// converted to ARGB, put into a streaming texture and presented every 90 ms,
// only when a cell changed (one cell changes every frame here), waiting on
// events until each deadline. Runs until its window is closed.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "screen/char_grid.h"
#include "screen/palette.h"
#include "tests/support/grid_picture.h"

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("zarno_bare_loop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          picture_width, picture_height, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_RenderSetLogicalSize(renderer, picture_width, picture_height);
    SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                             picture_width, picture_height);
    CharGrid grid;
    grid.set_colours(15, 1);
    grid.blank();
    Picture picture{};
    static std::array<std::uint32_t, picture_width * picture_height> argb{};
    std::uint64_t shown = ~std::uint64_t{0};
    int frame = 0;
    double deadline = SDL_GetTicks64() / 1000.0;
    for (;;) {
        grid.move_cursor(15, 20);
        grid.print(std::string(1, static_cast<char>('A' + frame++ % 26)), false);
        if (grid.version() != shown) {
            shown = grid.version();
            render_grid(grid, picture);
            for (std::size_t i = 0; i < picture.size(); ++i) argb[i] = argb_of(picture[i]);
            SDL_UpdateTexture(texture, nullptr, argb.data(), picture_width * 4);
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            SDL_RenderPresent(renderer);
        }
        deadline += 0.090;
        for (;;) {
            const double now = SDL_GetTicks64() / 1000.0;
            if (now >= deadline) break;
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, static_cast<int>((deadline - now) * 1000) + 1) && event.type == SDL_QUIT) {
                SDL_Quit();
                return 0;
            }
        }
    }
}
