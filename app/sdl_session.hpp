// SDL for the length of a scope: the session shuts SDL down (SDL_Quit) when
// it ends, on every path out of that scope, and after everything declared
// after it, such as the window, is gone. Declare it before the first object
// that needs SDL and let it go last; no entry writes SDL_Quit out at its
// exits.
#pragma once

#include <cstdint>

struct SdlSession {
    // SDL used without SDL_Init: reading and decoding files through it, its
    // error text. Those still leave what SDL_Quit frees (the per-thread
    // error buffer), so that a leak check sees none of it.
    SdlSession() = default;

    // SDL_Init(flags). Its result is not examined: what fails shows later,
    // where it is used (no desktop mode, no window), and is reported there.
    explicit SdlSession(std::uint32_t flags);

    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;

    // SDL_Quit().
    ~SdlSession();
};
