/*
 * Builds filter masks in panel order, with the zero frequency at (N/2, N/2), can average each
 * weight with its point-mirrored partner, and multiplies an unshifted spectrum by such a mask.
 * Every shape is a low-pass; high-pass, band-pass and band-stop are formed from it.
 */
#include "explore/spectrum_mask.hpp"

#include <cmath>
#include <cstddef>

// Squared distances spare a square root; with cutoff 10 the ideal shape passes (6, 8), where r2 =
// 100, and stops (7, 8), where r2 = 113.
float lowpass_weight(FilterShape shape, int u, int v, double cutoff, int order) {
    const double r2 = static_cast<double>(u) * u + static_cast<double>(v) * v;
    const double c2 = cutoff * cutoff;
    switch (shape) {
        case FilterShape::kIdeal:
            return r2 <= c2 ? 1.0f : 0.0f;
        case FilterShape::kGaussian:
            return static_cast<float>(std::exp(-r2 / (2.0 * c2)));
        // pow(r2 / c2, order) is (r / cutoff)^(2 order), so the weight is 0.5 at the cutoff for
        // any order, and 1/17 at twice the cutoff for order 2.
        case FilterShape::kButterworth:
            return static_cast<float>(1.0 / (1.0 + std::pow(r2 / c2, order)));
    }
    return 1.0f;
}

float filter_weight(const SpectrumFilter& filter, int u, int v) {
    switch (filter.kind) {
        case FilterKind::kNone:
            return 1.0f;
        case FilterKind::kLowpass:
            return lowpass_weight(filter.shape, u, v, filter.cutoff, filter.order);
        case FilterKind::kHighpass:
            return 1.0f - lowpass_weight(filter.shape, u, v, filter.cutoff, filter.order);
        // High times one minus low passes the ring between the two cutoffs: the ideal shape with
        // cutoffs 10 and 30 gives 1 at r = 20 and 0 at r = 5 or r = 40.
        case FilterKind::kBandpass:
        case FilterKind::kBandstop: {
            const float low = lowpass_weight(filter.shape, u, v, filter.cutoff, filter.order);
            const float high = lowpass_weight(filter.shape, u, v, filter.cutoff_high, filter.order);
            const float band = high * (1.0f - low);
            return filter.kind == FilterKind::kBandpass ? band : 1.0f - band;
        }
    }
    return 1.0f;
}

std::vector<float> filter_mask(const SpectrumFilter& filter, std::int32_t n) {
    std::vector<float> mask(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    for (std::int32_t row = 0; row < n; ++row) {
        for (std::int32_t col = 0; col < n; ++col) {
            // Index col + row * n is row-major; for N = 4, col 0 is u = -2.
            mask[static_cast<std::size_t>(col + row * n)] =
                filter_weight(filter, col - n / 2, row - n / 2);
        }
    }
    return mask;
}

void symmetrise_mask(std::vector<float>& mask, std::int32_t n) {
    // Each pair is set once from its two old weights; a pixel that is its
    // own mirror (the four with u, v in {-N/2, 0}) keeps (m + m) / 2 = m.
    for (std::int32_t row = 0; row < n; ++row) {
        // The mirror of v = row - N/2 is -v, at row N - row; row 0 wraps to itself.
        const std::int32_t mirror_row = (n - row) % n;
        for (std::int32_t col = 0; col < n; ++col) {
            const std::int32_t mirror_col = (n - col) % n;
            const std::size_t at = static_cast<std::size_t>(col + row * n);
            const std::size_t mirror = static_cast<std::size_t>(mirror_col + mirror_row * n);
            // This pair was already set when its smaller index came first.
            if (mirror < at) {
                continue;
            }
            const float mean = (mask[at] + mask[mirror]) / 2.0f;
            mask[at] = mean;
            mask[mirror] = mean;
        }
    }
}

// The comparison is exact, so near-1 Gaussian weights fail it; an empty mask passes.
bool mask_passes_all(const std::vector<float>& mask) {
    for (const float weight : mask) {
        if (weight != 1.0f) {
            return false;
        }
    }
    return true;
}

void apply_mask(const ComplexGrid& spectrum, const std::vector<float>& mask,
                ComplexGrid& filtered) {
    const std::int32_t n = spectrum.width;
    const std::int32_t half = n / 2;
    for (std::int32_t k = 0; k < n; ++k) {
        // Spectrum row 0, the zero frequency, takes panel row N/2, the mask's centre.
        const std::int32_t row = k < half ? k + half : k - half;
        const float* weights = mask.data() + static_cast<std::size_t>(row) * n;
        const Complex* from = spectrum.samples + std::int64_t{k} * n;
        Complex* to = filtered.samples + std::int64_t{k} * n;
        // Columns 0 .. N/2 - 1 are panel columns N/2 .. N - 1, and back.
        for (std::int32_t l = 0; l < half; ++l) {
            const float w = weights[l + half];
            to[l] = {from[l].re * w, from[l].im * w};
        }
        for (std::int32_t l = half; l < n; ++l) {
            const float w = weights[l - half];
            to[l] = {from[l].re * w, from[l].im * w};
        }
    }
}
