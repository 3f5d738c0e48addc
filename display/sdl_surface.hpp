// SDL surfaces, and the streams they are decoded from, that free
// themselves: a surface is freed (SDL_FreeSurface) and a stream closed
// (SDL_RWclose) when its owner goes, on every path out of the code that
// holds it. An owner may be empty; freeing or closing nothing is nothing.
#pragma once

#include <SDL.h>

#include <memory>

struct FreeSurface {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, FreeSurface>;

struct CloseStream {
    void operator()(SDL_RWops* stream) const { SDL_RWclose(stream); }
};
using StreamPtr = std::unique_ptr<SDL_RWops, CloseStream>;
