// One frame, from the poll's result to a finished canvas: advance the frame
// counter and phase, apply the selection step and the Space switch, run the
// selected test into the working grid, transform a copy, and draw help line,
// menu, captions, panel frames, panels and the rate line. The explore view
// (app.view.explore, started by start_explore) windows the input, masks the
// spectrum and adds the reconstruction panel at kReconstructionPanelX.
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
// (app/frame_layout.hpp) as the view options change them (the explore
// view's log magnitude and colour phase). The composition and whoever
// draws a panel again (zarvo-render's panel files) take them from here. The
// explore view's fourth panel, the reconstruction, is drawn from the
// inverse transform of the spectrum shown (display/explore_panels.hpp).
struct PanelStyles {
    PanelStyle input;
    PanelStyle magnitude;
    PanelStyle phase;
};
PanelStyles panel_styles(const ViewOptions& view);

// The spectrum the last frame's magnitude and phase panels show: in the
// explore view with a mask, the masked spectrum (app.explore.filtered);
// else the transform of the input (app.transformed).
const ComplexGrid& shown_spectrum(const AppState& app);
