/*
 * Builds an explore frame's Hann window, its combined and symmetrised mask, and its n x n work
 * grids from a view's options, once before the first frame, for compose_frame to read.
 */
#include "app/explore_frame.hpp"

#include <cstddef>

#include "explore/hann_window.hpp"

void start_explore(ExploreFrame& frame, const ViewOptions& view, std::int32_t n,
                   const std::vector<float>* drawn) {
    frame.window = view.hann ? hann_weights(n) : std::vector<float>();
    std::vector<float> mask = filter_mask(view.filter, n);
    if (drawn != nullptr) {
        for (std::size_t k = 0; k < mask.size(); ++k) {
            mask[k] = mask[k] * (*drawn)[k];
        }
    }
    symmetrise_mask(mask, n);
    frame.mask = mask_passes_all(mask) ? std::vector<float>() : std::move(mask);
    // Copying from this temporary gives each of the three work grids the n x n size.
    const ComplexGrid square(n, n);
    frame.windowed.copy_from(square);
    frame.filtered.copy_from(square);
    frame.inverse.copy_from(square);
}
