// Start-up without a window, for the headless renderer, the benchmarks and
// the tests: everything the program sets up except SDL's video, the window
// and OpenGL, with the same code and in the same order.
#pragma once

#include <string>

#include "app/app_state.hpp"

// Grids, catalogue and layout, the four sheets read from the working
// directory with the program's checks, a dark-red canvas buffer and the
// overlay state with `ticks` as the clock. Returns an empty string, or the
// message of the first load that failed (for the caller to log). What it
// acquires is the app's, released with it.
[[nodiscard]] std::string start_headless(AppState& app, bool condensed, TickSource ticks);
