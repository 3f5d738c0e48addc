// An LD_PRELOAD shim for release_test.py: writes one line for each call the
// program makes to create or release its window, its renderer, its GL
// context and the GL objects in it, and to shut SDL down, into the file that
// ZARVO_CALL_LOG names, then passes the call on. Only the program's own calls
// are seen: SDL's and the driver's calls within themselves do not go through
// the dynamic linker.
//
// Lines: "SDL_CreateWindow", "SDL_CreateRenderer", "SDL_GL_CreateContext"
// (each with " -> null" when it failed), "glDeleteProgram in C",
// "glDeleteTextures in C" (C: the context current at the call, "the
// program's" for the last one the program created, "none" or "another"),
// "SDL_GL_DeleteContext of C" (C: whose context it deletes),
// "SDL_DestroyRenderer", "SDL_DestroyWindow", "SDL_Quit".
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Proc = void (*)();
using DeleteProgram = void (*)(unsigned);

void* program_context = nullptr;  // the last context the program created
DeleteProgram real_delete_program = nullptr;

// The next definition of `name` after this shim's: the real one.
template <typename Function>
Function next(const char* name) {
    void* found = dlsym(RTLD_NEXT, name);
    Function function = nullptr;
    static_assert(sizeof function == sizeof found, "function and object pointers differ");
    std::memcpy(&function, &found, sizeof function);
    if (function == nullptr) {
        std::fprintf(stderr, "call_log: no %s after the shim\n", name);
        std::abort();
    }
    return function;
}

// Appends one line; the file is opened for each, so that the lines are in
// place whatever way the process ends.
void log_line(const char* format, const char* detail = "") {
    const char* path = std::getenv("ZARVO_CALL_LOG");
    if (path == nullptr) {
        return;
    }
    char line[128];
    const int length = std::snprintf(line, sizeof line, format, detail);
    const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0 && length > 0) {
        if (write(fd, line, static_cast<std::size_t>(length)) != length) {
            std::abort();
        }
    }
    if (fd >= 0) {
        close(fd);
    }
}

const char* whose(void* context) {
    return context == nullptr ? "none" : context == program_context ? "the program's" : "another";
}

const char* current_context() {
    static const auto get_current = next<void* (*)()>("SDL_GL_GetCurrentContext");
    return whose(get_current());
}

const char* failed(const void* result) {
    return result == nullptr ? " -> null" : "";
}

void logged_delete_program(unsigned program) {
    log_line("glDeleteProgram in %s\n", current_context());
    real_delete_program(program);
}

}  // namespace

extern "C" {

// GLEW looks up every entry point beyond OpenGL 1.1 through this, once, in
// glewInit: glDeleteProgram is handed out logged.
Proc glXGetProcAddressARB(const unsigned char* name) {
    static const auto real = next<Proc (*)(const unsigned char*)>("glXGetProcAddressARB");
    const Proc found = real(name);
    if (found != nullptr &&
        std::strcmp(reinterpret_cast<const char*>(name), "glDeleteProgram") == 0) {
        real_delete_program = reinterpret_cast<DeleteProgram>(found);
        return reinterpret_cast<Proc>(&logged_delete_program);
    }
    return found;
}

void glDeleteTextures(int count, const unsigned* names) {
    static const auto real = next<void (*)(int, const unsigned*)>("glDeleteTextures");
    log_line("glDeleteTextures in %s\n", current_context());
    real(count, names);
}

void* SDL_CreateWindow(const char* title, int x, int y, int w, int h, unsigned flags) {
    static const auto real =
        next<void* (*)(const char*, int, int, int, int, unsigned)>("SDL_CreateWindow");
    void* window = real(title, x, y, w, h, flags);
    log_line("SDL_CreateWindow%s\n", failed(window));
    return window;
}

void* SDL_CreateRenderer(void* window, int index, unsigned flags) {
    static const auto real = next<void* (*)(void*, int, unsigned)>("SDL_CreateRenderer");
    void* renderer = real(window, index, flags);
    log_line("SDL_CreateRenderer%s\n", failed(renderer));
    return renderer;
}

void* SDL_GL_CreateContext(void* window) {
    static const auto real = next<void* (*)(void*)>("SDL_GL_CreateContext");
    void* context = real(window);
    log_line("SDL_GL_CreateContext%s\n", failed(context));
    if (context != nullptr) {
        program_context = context;
    }
    return context;
}

void SDL_GL_DeleteContext(void* context) {
    static const auto real = next<void (*)(void*)>("SDL_GL_DeleteContext");
    log_line("SDL_GL_DeleteContext of %s\n", whose(context));
    real(context);
}

void SDL_DestroyRenderer(void* renderer) {
    static const auto real = next<void (*)(void*)>("SDL_DestroyRenderer");
    log_line("SDL_DestroyRenderer\n");
    real(renderer);
}

void SDL_DestroyWindow(void* window) {
    static const auto real = next<void (*)(void*)>("SDL_DestroyWindow");
    log_line("SDL_DestroyWindow\n");
    real(window);
}

void SDL_Quit() {
    static const auto real = next<void (*)()>("SDL_Quit");
    log_line("SDL_Quit\n");
    real();
}

}  // extern "C"
