"""What the program releases on its way out, and in which order, on a quit
and on the failures of its start-up.

The program runs with a shim preloaded (call_log.cpp) that logs each of its
calls that creates or releases the window, the renderer, the GL context and
the GL objects, or shuts SDL down. Whatever ends the program, everything it
created is released once, last made first gone: the program and the texture
while its own context is current, then the context, the renderer, the
window, and SDL_Quit after them all.
"""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from harness import Checks, Program, Xvfb, constants, env_path, find_window, key  # noqa: E402

checks = Checks()

MADE = ["SDL_CreateWindow", "SDL_CreateRenderer", "SDL_GL_CreateContext"]
GONE = ["SDL_GL_DeleteContext of the program's", "SDL_DestroyRenderer", "SDL_DestroyWindow",
        "SDL_Quit"]
GL_OBJECTS_GONE = ["glDeleteProgram in the program's", "glDeleteTextures in the program's"]


def logged_env(env, log):
    env = dict(env)
    env["LD_PRELOAD"] = env_path("ZARVO_CALL_LOG_SHIM")
    env["ZARVO_CALL_LOG"] = log
    # A sanitized program wants its runtime first among the libraries, which
    # a preloaded one precedes; the shim allocates nothing it could miss.
    env["ASAN_OPTIONS"] = os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
    return env


def run_case(name, env, want_log, want_code, want_in_stderr, cwd=None, quit_key=None):
    scratch = tempfile.mkdtemp(prefix="zarvo-release-")
    log = os.path.join(scratch, "calls.txt")
    prog = Program(logged_env(env, log), cwd=cwd)
    try:
        if quit_key:
            find_window(env, "zarvo (condensed layout)", program=prog)
            prog.wait_for_stdout_lines(3)
            key(env, quit_key)
        code = prog.wait()
        checks.check(code == want_code, f"{name}: exit {code}, want {want_code}")
        checks.check(want_in_stderr in prog.stderr(),
                     f"{name}: stderr lacks {want_in_stderr!r}: {prog.stderr()!r}")
        calls = []
        if os.path.exists(log):
            with open(log) as f:
                calls = f.read().splitlines()
        checks.check(calls == want_log, f"{name}: calls\n  {calls}\nwant\n  {want_log}")
    finally:
        prog.cleanup()
        shutil.rmtree(scratch, ignore_errors=True)


with Xvfb(1280, 1024) as x:
    run_case("quit with Esc", x.env(), MADE + GL_OBJECTS_GONE + GONE, 0, "", quit_key="Escape")

    # GLSL 1.30 only: the fragment shader fails; there is no program yet and
    # no texture, the rest goes.
    run_case("fragment shader fails",
             x.env(MESA_GL_VERSION_OVERRIDE="3.0", MESA_GLSL_VERSION_OVERRIDE="130"),
             MADE + GONE, 3, "ERROR: Couldn't compile fragment shader: \n")

    # The first picture cannot be read: no window was made; SDL goes all the
    # same.
    empty = tempfile.mkdtemp(prefix="zarvo-no-assets-")
    try:
        run_case("no assets", x.env(), ["SDL_Quit"], 1,
                 "ERROR: Unable to open surface: " + constants()["picture_files"][0], cwd=empty)
    finally:
        shutil.rmtree(empty, ignore_errors=True)

# No window can be made at all: nothing to release but SDL itself.
no_window = dict(os.environ, SDL_VIDEODRIVER="dummy", MESA_SHADER_CACHE_DISABLE="true")
no_window.pop("DISPLAY", None)
no_window.pop("WAYLAND_DISPLAY", None)
run_case("dummy video driver", no_window, [c + " -> null" for c in MADE] + ["SDL_Quit"], 2,
         "ERROR: Unable to create OpenGL context: ")

checks.finish()
