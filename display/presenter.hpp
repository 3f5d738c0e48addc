// The presenter: the window that shows a canvas, and everything it takes
// to show it there, owned together. The only OpenGL code (presenter.cpp).
//
// A Presenter owns the SDL window, the SDL renderer created on it (never
// drawn with), the OpenGL context, the shader program and the texture that
// receives the canvas. It releases whatever of them it holds when it is
// destroyed, on every path, a failed creation's included: the program and
// the texture while the context is current, then the context, the renderer
// and the window. SDL itself must still be running then: declare the
// presenter after the SDL session that outlives it (app/sdl_session.hpp).
// It is neither copied nor moved; it lives where it was declared.
//
// Everything runs on the one thread that created it: the context is made
// current there by create and stays current.
#pragma once

#include <cstdint>

#include "display/canvas.hpp"
#include "display/canvas_report.hpp"

struct SDL_Window;
struct SDL_Renderer;

struct Presenter {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    void* context = nullptr;        // the OpenGL context (an SDL_GLContext)
    std::uint32_t program = 0;      // the shader program (GL name)
    std::uint32_t texture = 0;      // the texture that receives the canvas (GL name)
    std::int32_t font_uniform = 0;  // location of the sampler uniform "font"
    int width = 0;                  // the window's size: the canvas's at create
    int height = 0;

    Presenter() = default;
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;
    ~Presenter();

    // Opens the window (title, at (kWindowX, kWindowY), the canvas's size),
    // creates the renderer, the GL context, GLEW, says the three status
    // lines, builds the shader program and the texture, whose first content
    // is the canvas's pixels (the dark red of init_canvas_buffer). Logs
    // nothing, prints nothing and leaves SDL running: the report holds what
    // is to be said and how it ended. On a failure, what was created stays
    // held until the presenter is destroyed.
    // Preconditions: SDL's video is initialised; called once.
    [[nodiscard]] CanvasReport create(const Canvas& canvas, const char* title);

    // Uploads the whole canvas into the texture, draws it over the window and
    // swaps. Tests nothing.
    // Preconditions: create ended ready; the canvas has its size then.
    void present(const Canvas& canvas);
};
