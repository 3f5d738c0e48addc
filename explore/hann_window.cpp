/*
 * Builds the periodic Hann weights for a size and applies them as a separable window: each sample
 * of a square grid is scaled by the product of its row's weight and its column's weight.
 */
#include "explore/hann_window.hpp"

#include <cmath>
#include <cstddef>

std::vector<float> hann_weights(std::int32_t n) {
    std::vector<float> weights(static_cast<std::size_t>(n));
    const double two_pi = 2.0 * 3.14159265358979323846;
    for (std::int32_t k = 0; k < n; ++k) {
        // The product two_pi * k is a double, so the division is done in double too; for n = 4 the
        // weights come out as 0, 0.5, 1, 0.5.
        weights[static_cast<std::size_t>(k)] =
            static_cast<float>(0.5 - 0.5 * std::cos(two_pi * k / n));
    }
    return weights;
}

void apply_hann_window(const ComplexGrid& source, const std::vector<float>& weights,
                       ComplexGrid& windowed) {
    const std::int32_t n = source.width;
    for (std::int32_t i = 0; i < n; ++i) {
        const float wi = weights[static_cast<std::size_t>(i)];
        const Complex* from = source.samples + std::int64_t{i} * n;
        Complex* to = windowed.samples + std::int64_t{i} * n;
        for (std::int32_t j = 0; j < n; ++j) {
            const float w = wi * weights[static_cast<std::size_t>(j)];
            to[j] = {from[j].re * w, from[j].im * w};
        }
    }
}
