/*
 * Connects SDL to the shared input rules: sdl_ticks wraps SDL's millisecond counter as a
 * TickSource, and poll_input drains SDL's queue into an InputState.
 */
#include "app/input.hpp"

#include <SDL.h>

namespace {

std::uint32_t read_sdl_ticks(void* /*context*/) {
    return SDL_GetTicks();
}

}  // namespace

TickSource sdl_ticks() {
    return TickSource{read_sdl_ticks, nullptr};
}

void poll_input(InputState& input) {
    begin_poll(input);
    SDL_Event event;
    // Drains every queued event, so all presses since the last poll land in this one; repeats are
    // skipped, so a held key presses once.
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            press_key(input, Key::kQuit);
        } else if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
            switch (event.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_q:
                    press_key(input, Key::kQuit);
                    break;
                case SDLK_SPACE:
                    press_key(input, Key::kSpace);
                    break;
                case SDLK_DOWN:
                    press_key(input, Key::kDown);
                    break;
                case SDLK_UP:
                    press_key(input, Key::kUp);
                    break;
                default:
                    break;
            }
        }
    }
}
