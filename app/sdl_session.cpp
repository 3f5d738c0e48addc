/*
 * Ties SDL_Init to construction and SDL_Quit to destruction, so one scope brackets SDL's use.
 */
#include "app/sdl_session.hpp"

#include <SDL.h>

SdlSession::SdlSession(std::uint32_t flags) {
    SDL_Init(flags);
}

SdlSession::~SdlSession() {
    SDL_Quit();
}
