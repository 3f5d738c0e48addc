// The explore view's mask of the spectrum: a weight M(u, v) in [0, 1] per
// frequency, kept in the centred layout that the magnitude panel draws.
// Panel pixel (row, col) of an N x N mask (N even) is the frequency
// u = col - N/2 (rightward), v = row - N/2 (downward), in cycles per image;
// r^2 = u^2 + v^2. Its mirror, the frequency -(u, v), is the pixel
// ((N - row) mod N, (N - col) mod N).
//
// Masks are plain row-major float arrays of N * N weights, mask[col + row * N].
#pragma once

#include <cstdint>
#include <vector>

#include "spectrum/complex_grid.hpp"

enum class FilterKind { kNone, kLowpass, kHighpass, kBandpass, kBandstop };
enum class FilterShape { kIdeal, kGaussian, kButterworth };

struct SpectrumFilter {
    FilterKind kind = FilterKind::kNone;
    FilterShape shape = FilterShape::kIdeal;
    double cutoff = 0.0;       // C of a low- or high-pass, C1 of a band (cycles per image, > 0)
    double cutoff_high = 0.0;  // C2 of a band, C1 < C2
    int order = 2;             // Butterworth's n, at least 1
};

// The low-pass L_C at integer frequency (u, v), in double from the
// integers, rounded to float once:
//   ideal        1 where r^2 <= C^2, else 0
//   gaussian     exp(-r^2 / (2 C^2))
//   butterworth  1 / (1 + (r^2 / C^2)^n)
float lowpass_weight(FilterShape shape, int u, int v, double cutoff, int order);

// The filter's weight, in float from the low-pass weights: high-pass
// 1 - L_C, band-pass L_C2 * (1 - L_C1), band-stop 1 - that band-pass;
// 1 for no filter.
float filter_weight(const SpectrumFilter& filter, int u, int v);

// The N x N mask of `filter`, centred.
std::vector<float> filter_mask(const SpectrumFilter& filter, std::int32_t n);

// M'(p) = (M(p) + M(mirror of p)) / 2, in place, in float: a mask that a real
// input turns into a real reconstruction.
void symmetrise_mask(std::vector<float>& mask, std::int32_t n);

// Whether every weight is 1, so that masking would leave the spectrum as it is.
bool mask_passes_all(const std::vector<float>& mask);

// `filtered` = `spectrum` with both parts of each sample multiplied by the
// weight of its frequency: grid sample (k, l), in the transform's own
// layout, is panel pixel ((k + N/2) mod N, (l + N/2) mod N). Precondition:
// both grids N x N, mask N * N; allocates nothing.
void apply_mask(const ComplexGrid& spectrum, const std::vector<float>& mask, ComplexGrid& filtered);
