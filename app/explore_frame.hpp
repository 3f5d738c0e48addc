// The explore view's own state: the window and the mask a request asks for,
// made once before the first frame, and the grids an explore frame computes
// beyond the window program's (app/compose_frame.hpp): the windowed input,
// the spectrum under the mask and its inverse transform. Empty (and costing
// nothing) outside the explore view.
#pragma once

#include <cstdint>
#include <vector>

#include "app/frame_request.hpp"
#include "spectrum/complex_grid.hpp"

struct ExploreFrame {
    std::vector<float> window;   // the Hann weights; empty without a window
    std::vector<float> mask;     // M' over the centred layout; empty when it passes all
    ComplexGrid windowed{0, 0};  // the windowed input
    ComplexGrid filtered{0, 0};  // the spectrum times the mask, G
    ComplexGrid inverse{0, 0};   // G's unnormalised inverse transform
};

// Makes `view`'s window and mask for n x n grids, and the grids. The mask is
// the filter's, times `drawn` (n * n weights in the centred layout, a mask
// file's or the strokes') where given, made symmetric; a mask of ones is
// left empty, so that such a frame shows the spectrum as it is, bit for bit.
void start_explore(ExploreFrame& frame, const ViewOptions& view, std::int32_t n,
                   const std::vector<float>* drawn = nullptr);
