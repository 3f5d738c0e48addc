// One frame, from the poll's result to a finished canvas: advance the frame
// counter and phase, apply the selection step and the Space switch, run the
// selected test into the working grid, transform a copy, and draw help line,
// menu, captions, panel frames, panels and the rate line.
#pragma once

#include <cstdint>

#include "app/app_state.hpp"

// The animation phase of the frame whose counter is `count`: the counter
// mod kPhasePeriod, times kPhaseStep, in float. It repeats every
// kPhasePeriod frames.
constexpr std::int32_t kPhasePeriod = 1000;
constexpr float kPhaseStep = 0.001f;
inline float phase_of_frame(std::int32_t count) {
    return static_cast<float>(count % kPhasePeriod) * kPhaseStep;
}

// Reads app.input (never changes it) and the clock through app.ticks;
// allocates nothing.
void compose_frame(AppState& app);

// How the three panels are drawn under `view`: the window program's styles
// (app/frame_layout.hpp) as the view options change them. The composition
// and whoever draws a panel again (zarvo-render's panel files) take them
// from here.
struct PanelStyles {
    PanelStyle input;
    PanelStyle magnitude;
    PanelStyle phase;
};
PanelStyles panel_styles(const ViewOptions& view);
