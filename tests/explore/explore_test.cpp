// The explore view's computations against independent forms: a plain
// double-precision DFT for the whole chain from input to reconstruction
// panel, the filter formulas written out in double, HSV written out in
// double, and values worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "display/canvas.hpp"
#include "display/explore_panels.hpp"
#include "display/panels.hpp"
#include "explore/hann_window.hpp"
#include "explore/probe.hpp"
#include "explore/spectrum_mask.hpp"
#include "spectrum/complex_grid.hpp"

namespace {

constexpr double kPi = 3.14159265358979323846;
using Field = std::vector<std::complex<double>>;

// The 2-D DFT of an n x n field by its definition, rows then columns, with
// exp(sign * 2 pi i t k / n); no scaling.
Field dft_2d(const Field& in, int n, int sign) {
    Field rows(in.size());
    Field out(in.size());
    std::vector<std::complex<double>> turn(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        turn[static_cast<std::size_t>(k)] = std::polar(1.0, sign * 2.0 * kPi * k / n);
    }
    for (int r = 0; r < n; ++r) {
        for (int k = 0; k < n; ++k) {
            std::complex<double> sum = 0.0;
            for (int t = 0; t < n; ++t) {
                sum += in[static_cast<std::size_t>(t + r * n)] *
                       turn[static_cast<std::size_t>((t * k) % n)];
            }
            rows[static_cast<std::size_t>(k + r * n)] = sum;
        }
    }
    for (int c = 0; c < n; ++c) {
        for (int k = 0; k < n; ++k) {
            std::complex<double> sum = 0.0;
            for (int t = 0; t < n; ++t) {
                sum += rows[static_cast<std::size_t>(c + t * n)] *
                       turn[static_cast<std::size_t>((t * k) % n)];
            }
            out[static_cast<std::size_t>(c + k * n)] = sum;
        }
    }
    return out;
}

// A picture-like input: a bright disc off centre, a diagonal grating and
// some noise, greys in [0, 1].
std::vector<float> test_picture(int n) {
    std::vector<float> picture(static_cast<std::size_t>(n) * n);
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> noise(0.0f, 0.1f);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double di = i - n * 0.4;
            const double dj = j - n * 0.55;
            const double disc = di * di + dj * dj < n * n / 25.0 ? 0.6 : 0.0;
            const double grating = 0.25 + 0.25 * std::cos(2.0 * kPi * (3 * i + 5 * j) / n);
            picture[static_cast<std::size_t>(j + i * n)] =
                static_cast<float>(disc + grating) + noise(random);
        }
    }
    return picture;
}

ComplexGrid grid_of(const std::vector<float>& picture, int n) {
    ComplexGrid grid(n, n);
    for (std::size_t k = 0; k < picture.size(); ++k) {
        grid.samples[k] = {picture[k], 0.0f};
    }
    return grid;
}

// The low-pass by its formulas, in double, as the test reads them.
double plain_lowpass(FilterShape shape, int u, int v, double c, int order) {
    const double r2 = u * u + v * v;
    switch (shape) {
        case FilterShape::kIdeal:
            return std::sqrt(r2) <= c ? 1.0 : 0.0;
        case FilterShape::kGaussian:
            return std::exp(-r2 / (2 * c * c));
        case FilterShape::kButterworth:
            return 1.0 / (1.0 + std::pow(std::sqrt(r2) / c, 2 * order));
    }
    return 1.0;
}

double plain_filter(const SpectrumFilter& f, int u, int v) {
    const double low = plain_lowpass(f.shape, u, v, f.cutoff, f.order);
    const double high = plain_lowpass(f.shape, u, v, f.cutoff_high, f.order);
    switch (f.kind) {
        case FilterKind::kNone:
            return 1.0;
        case FilterKind::kLowpass:
            return low;
        case FilterKind::kHighpass:
            return 1.0 - low;
        case FilterKind::kBandpass:
            return high * (1.0 - low);
        case FilterKind::kBandstop:
            return 1.0 - high * (1.0 - low);
    }
    return 1.0;
}

TEST(HannWindow, PeriodicWeightsByHandAndByFormula) {
    const std::vector<float> w = hann_weights(512);
    ASSERT_EQ(w.size(), 512u);
    // Periodic: zero at 0 only, one at the middle, a half at the quarters,
    // and w(n) = w(512 - n).
    EXPECT_EQ(w[0], 0.0f);
    EXPECT_EQ(w[128], 0.5f);
    EXPECT_EQ(w[256], 1.0f);
    EXPECT_EQ(w[384], 0.5f);
    EXPECT_GT(w[511], 0.0f);
    for (int k = 1; k < 512; ++k) {
        EXPECT_EQ(w[static_cast<std::size_t>(k)], w[static_cast<std::size_t>(512 - k)]) << k;
        const double s = std::sin(kPi * k / 512);
        EXPECT_EQ(w[static_cast<std::size_t>(k)], static_cast<float>(s * s)) << k;
    }
}

TEST(HannWindow, MultipliesBothPartsByTheFloatProductOfTwoWeights) {
    const std::vector<float> w = hann_weights(8);
    ComplexGrid source(8, 8);
    ComplexGrid windowed(8, 8);
    for (int k = 0; k < 64; ++k) {
        source.samples[k] = {1.0f + static_cast<float>(k), -0.5f * static_cast<float>(k)};
    }
    apply_hann_window(source, w, windowed);
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            const float ww = w[static_cast<std::size_t>(i)] * w[static_cast<std::size_t>(j)];
            const Complex& s = source.samples[j + i * 8];
            EXPECT_EQ(windowed.samples[j + i * 8].re, s.re * ww);
            EXPECT_EQ(windowed.samples[j + i * 8].im, s.im * ww);
        }
    }
}

TEST(FilterMask, HandValues) {
    // Ideal low-pass C = 5: (3, 4) lies on the circle, (4, 4) outside.
    EXPECT_EQ(lowpass_weight(FilterShape::kIdeal, 3, 4, 5.0, 2), 1.0f);
    EXPECT_EQ(lowpass_weight(FilterShape::kIdeal, 4, 4, 5.0, 2), 0.0f);
    // At r = C: Gaussian exp(-1/2), Butterworth 1/2 for every order.
    EXPECT_EQ(lowpass_weight(FilterShape::kGaussian, -3, 4, 5.0, 2),
              static_cast<float>(0.60653065971263342));
    EXPECT_EQ(lowpass_weight(FilterShape::kButterworth, 0, -5, 5.0, 3), 0.5f);
    // Butterworth of order 1 at r = 2C: 1 / (1 + 4).
    EXPECT_EQ(lowpass_weight(FilterShape::kButterworth, 10, 0, 5.0, 1), 0.2f);
    const SpectrumFilter band{FilterKind::kBandpass, FilterShape::kIdeal, 5.0, 10.0, 2};
    EXPECT_EQ(filter_weight(band, 0, 0), 0.0f);
    EXPECT_EQ(filter_weight(band, 6, 0), 1.0f);
    EXPECT_EQ(filter_weight(band, 0, 11), 0.0f);
    const SpectrumFilter stop{FilterKind::kBandstop, FilterShape::kIdeal, 5.0, 10.0, 2};
    EXPECT_EQ(filter_weight(stop, 6, 0), 0.0f);
    EXPECT_EQ(filter_weight(stop, 1, 1), 1.0f);
}

std::vector<SpectrumFilter> filter_table() {
    std::vector<SpectrumFilter> table;
    for (const FilterShape shape :
         {FilterShape::kIdeal, FilterShape::kGaussian, FilterShape::kButterworth}) {
        for (const FilterKind kind : {FilterKind::kLowpass, FilterKind::kHighpass,
                                      FilterKind::kBandpass, FilterKind::kBandstop}) {
            const bool band = kind == FilterKind::kBandpass || kind == FilterKind::kBandstop;
            table.push_back({kind, shape, band ? 4.5 : 7.0, band ? 12.0 : 0.0,
                             shape == FilterShape::kButterworth ? 3 : 2});
        }
    }
    return table;
}

TEST(FilterMask, EveryKindAndShapeFollowsItsFormulaOverTheCentredLayout) {
    constexpr int kN = 64;
    for (const SpectrumFilter& f : filter_table()) {
        const std::vector<float> mask = filter_mask(f, kN);
        for (int row = 0; row < kN; ++row) {
            for (int col = 0; col < kN; ++col) {
                const double expected = plain_filter(f, col - kN / 2, row - kN / 2);
                ASSERT_NEAR(mask[static_cast<std::size_t>(col + row * kN)], expected, 1e-6)
                    << static_cast<int>(f.kind) << " " << static_cast<int>(f.shape) << " at " << row
                    << ", " << col;
            }
        }
    }
}

TEST(SymmetriseMask, MeanOfEachPixelAndItsMirror) {
    constexpr int kN = 8;
    std::vector<float> mask(kN * kN);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> weight(0.0f, 1.0f);
    for (float& m : mask) {
        m = weight(random);
    }
    const std::vector<float> before = mask;
    symmetrise_mask(mask, kN);
    // By hand: pixel (1, 2) is u = -2, v = -3; its mirror (7, 6) is u = 2, v = 3.
    EXPECT_EQ(mask[2 + 1 * kN], (before[2 + 1 * kN] + before[6 + 7 * kN]) / 2.0f);
    EXPECT_EQ(mask[6 + 7 * kN], mask[2 + 1 * kN]);
    // The four pixels that are their own mirrors keep their weights.
    for (const int at : {0, kN / 2, kN / 2 * kN, kN / 2 + kN / 2 * kN}) {
        EXPECT_EQ(mask[static_cast<std::size_t>(at)], before[static_cast<std::size_t>(at)]) << at;
    }
    for (int row = 0; row < kN; ++row) {
        for (int col = 0; col < kN; ++col) {
            const int mirror = (kN - col) % kN + (kN - row) % kN * kN;
            EXPECT_EQ(mask[static_cast<std::size_t>(col + row * kN)],
                      mask[static_cast<std::size_t>(mirror)]);
        }
    }
}

// The product's chain: transform, mask, inverse, reconstruction panel.
std::vector<std::uint8_t> product_reconstruction(const ComplexGrid& input,
                                                 const std::vector<float>& mask) {
    const int n = input.width;
    ComplexGrid spectrum(n, n);
    spectrum.transform_2d_of(input);
    ComplexGrid filtered(n, n);
    apply_mask(spectrum, mask, filtered);
    ComplexGrid inverse(n, n);
    inverse.inverse_transform_2d_of(filtered);
    Canvas canvas = canvas_without_window(n);
    draw_reconstruction(inverse, largest_magnitude(input), canvas, 0);
    std::vector<std::uint8_t> greys(static_cast<std::size_t>(n) * n);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            greys[static_cast<std::size_t>(j + i * n)] =
                canvas.pixels[pixel_offset(canvas, j, 21 + i)];
        }
    }
    return greys;
}

// The same in double: DFT, the mask as the test works it out (the formula,
// then the mean with the mirror), inverse DFT over n^2, |Re g| normalised to
// the input's largest magnitude.
std::vector<double> plain_reconstruction(const std::vector<float>& picture, const SpectrumFilter& f,
                                         int n) {
    Field x(picture.begin(), picture.end());
    Field spectrum = dft_2d(x, n, -1);
    double largest = 0.0;
    for (const float p : picture) {
        largest = std::max(largest, std::fabs(static_cast<double>(p)));
    }
    for (int k = 0; k < n; ++k) {
        for (int l = 0; l < n; ++l) {
            // Sample (k, l) is frequency u = l, v = k, taken into -n/2 .. n/2 - 1.
            const int u = l < n / 2 ? l : l - n;
            const int v = k < n / 2 ? k : k - n;
            const int mu = -u == n / 2 ? u : -u;
            const int mv = -v == n / 2 ? v : -v;
            const double weight = (plain_filter(f, u, v) + plain_filter(f, mu, mv)) / 2.0;
            spectrum[static_cast<std::size_t>(l + k * n)] *= weight;
        }
    }
    const Field g = dft_2d(spectrum, n, +1);
    std::vector<double> greys(g.size());
    for (std::size_t k = 0; k < g.size(); ++k) {
        greys[k] = std::min(255.0, std::fabs(g[k].real()) / (double(n) * n) / largest * 255.0);
    }
    return greys;
}

TEST(Reconstruction, EveryFilterWithinOneGreyOfAPlainDoubleDft) {
    constexpr int kN = 64;
    const std::vector<float> picture = test_picture(kN);
    const ComplexGrid input = grid_of(picture, kN);
    std::vector<SpectrumFilter> table = filter_table();
    table.push_back({});  // no filter: the input comes back
    for (const SpectrumFilter& f : table) {
        std::vector<float> mask = filter_mask(f, kN);
        symmetrise_mask(mask, kN);
        const std::vector<std::uint8_t> greys = product_reconstruction(input, mask);
        const std::vector<double> plain = plain_reconstruction(picture, f, kN);
        for (std::size_t k = 0; k < greys.size(); ++k) {
            ASSERT_LE(std::fabs(greys[k] - std::trunc(plain[k])), 1.0)
                << "kind " << static_cast<int>(f.kind) << " shape " << static_cast<int>(f.shape)
                << " pixel " << k << ": " << int{greys[k]} << " against " << plain[k];
        }
    }
}

// With no mask the reconstruction redraws the input panel, as the program's
// own panel draws it, within one grey level, on a full-size picture.
TEST(Reconstruction, AllPassRedrawsTheInputPanel) {
    constexpr int kN = 512;
    const ComplexGrid input = grid_of(test_picture(kN), kN);
    const std::vector<float> mask(static_cast<std::size_t>(kN) * kN, 1.0f);
    const std::vector<std::uint8_t> greys = product_reconstruction(input, mask);
    Canvas canvas = canvas_without_window(kN);
    RgbColor pen{0, 0, 0};
    draw_magnitude(input, pen, canvas, 0, false, 1.0f);
    for (int i = 0; i < kN; ++i) {
        for (int j = 0; j < kN; ++j) {
            const int panel = canvas.pixels[pixel_offset(canvas, j, 21 + i)];
            ASSERT_LE(std::abs(panel - greys[static_cast<std::size_t>(j + i * kN)]), 1)
                << i << ", " << j;
        }
    }
}

// A mask that is not its own mirror would give a complex reconstruction of
// a real input; after symmetrising, the imaginary part is rounding noise.
TEST(Reconstruction, SymmetrisedMaskGivesARealReconstruction) {
    constexpr int kN = 64;
    const ComplexGrid input = grid_of(test_picture(kN), kN);
    std::vector<float> mask(kN * kN, 0.0f);
    for (int row = 0; row < kN / 2; ++row) {
        for (int col = 0; col < kN; ++col) {
            mask[static_cast<std::size_t>(col + row * kN)] = 1.0f;  // the upper half only
        }
    }
    const auto largest_imaginary = [&](const std::vector<float>& m) {
        ComplexGrid spectrum(kN, kN);
        spectrum.transform_2d_of(input);
        ComplexGrid filtered(kN, kN);
        apply_mask(spectrum, m, filtered);
        ComplexGrid g(kN, kN);
        g.inverse_transform_2d_of(filtered);
        double largest = 0.0;
        for (std::int64_t k = 0; k < g.size(); ++k) {
            largest = std::max(largest, std::fabs(double{g.samples[k].im}) / (kN * kN));
        }
        return largest;
    };
    EXPECT_GT(largest_imaginary(mask), 0.05);
    symmetrise_mask(mask, kN);
    EXPECT_LT(largest_imaginary(mask), 1e-5);
}

TEST(LogMagnitude, HandValues) {
    struct Case {
        float m;
        float largest;
        float range;
        int grey;
    };
    const Case cases[] = {
        {0.0f, 10.0f, 80.0f, 0},       // nothing: black
        {10.0f, 10.0f, 80.0f, 255},    // the largest: white
        {1.0f, 10.0f, 80.0f, 191},     // -20 dB of 80: 255 * 0.75 = 191.25
        {1.0f, 10.0f, 40.0f, 127},     // -20 dB of 40: 127.5
        {0.01f, 10.0f, 80.0f, 63},     // -60 dB of 80: 63.75
        {1e-4f, 10.0f, 80.0f, 0},      // -100 dB, below the range: clamped
        {3.0f, 1000.0f, 120.0f, 147},  // -50.46 dB of 120: 147.78
    };
    for (const Case& c : cases) {
        const double plain = 255.0 * (1.0 + 20.0 * std::log10(double{c.m} / c.largest) / c.range);
        const int expected =
            c.m == 0.0f ? 0 : static_cast<int>(std::clamp(std::trunc(plain), 0.0, 255.0));
        EXPECT_EQ(expected, c.grey) << c.m;
        EXPECT_EQ(log_grey(c.m, c.largest, c.range), c.grey) << c.m;
    }
}

// The table's greys against log_grey of the root, per sample: at and
// around every threshold and over random squares of every scale, for a few
// largest magnitudes and ranges; and the largest magnitude against the
// largest root.
TEST(LogMagnitude, TheTableGivesLogGreyOfTheRoot) {
    const auto direct = [](float square, float largest, float range) {
        return log_grey(static_cast<float>(std::sqrt(static_cast<double>(square))), largest, range);
    };
    std::mt19937 random(99);
    std::uniform_int_distribution<std::uint32_t> bits(0, 0x7f800000u);
    for (const float largest : {1.0f, 131072.0f, 3.7e-20f, 2.5e30f}) {
        for (const float range : {1.0f, 60.0f, 100.0f, 300.0f}) {
            const LogGreyLevels levels = log_grey_levels(largest, range);
            ASSERT_TRUE(levels.exact);
            for (const float t : levels.squares) {
                std::uint32_t at;
                std::memcpy(&at, &t, sizeof at);
                for (std::uint32_t b = at > 3 ? at - 3 : 0; b <= at + 3; ++b) {
                    float square;
                    std::memcpy(&square, &b, sizeof square);
                    ASSERT_EQ(log_grey_of_square(levels, square), direct(square, largest, range))
                        << square << " of " << largest << ", " << range << " dB";
                }
            }
            for (int k = 0; k < 20000; ++k) {
                const std::uint32_t b = bits(random);
                float square;
                std::memcpy(&square, &b, sizeof square);
                ASSERT_EQ(log_grey_of_square(levels, square), direct(square, largest, range))
                    << square << " of " << largest << ", " << range << " dB";
            }
            EXPECT_EQ(log_grey_of_square(levels, 0.0f), 0);
            EXPECT_EQ(log_grey_of_square(levels, std::nanf("")), 0);
        }
    }
    // Not finite, or nothing: the grey per sample.
    const LogGreyLevels infinite = log_grey_levels(INFINITY, 80.0f);
    EXPECT_FALSE(infinite.exact);
    EXPECT_EQ(log_grey_of_square(infinite, 4.0f), direct(4.0f, INFINITY, 80.0f));

    ComplexGrid grid(16, 16);
    std::uniform_real_distribution<float> value(-1e3f, 1e3f);
    for (std::int64_t k = 0; k < grid.size(); ++k) {
        grid.samples[k] = {value(random), value(random)};
    }
    grid.samples[7] = {std::nanf(""), 1e9f};
    float largest = -1.0f;
    for (std::int64_t k = 0; k < grid.size(); ++k) {
        largest = std::max(largest, sample_magnitude(grid.samples[k]));  // NaN never wins
    }
    EXPECT_EQ(largest_magnitude(grid), largest);
}

TEST(ColourPhase, HandValuesAndAPlainHsv) {
    struct Case {
        float angle;
        int grey;
        RgbColor colour;
    };
    const float pi = static_cast<float>(kPi);
    const Case cases[] = {
        {0.0f, 255, {255, 0, 0}},           // red
        {pi / 2, 255, {128, 255, 0}},       // 90 degrees: half-way from yellow to green
        {pi, 255, {0, 255, 255}},           // 180 degrees: cyan
        {-pi / 2, 255, {128, 0, 255}},      // 270 degrees: between blue and magenta
        {-1e-9f, 255, {255, 0, 0}},         // just below 360 is 0 again
        {2.0f * pi / 3, 102, {0, 102, 0}},  // 120 degrees: green at 0.4 of full value
        {1.0f, 0, {0, 0, 0}},               // no magnitude: black
    };
    for (const Case& c : cases) {
        const RgbColor got = phase_colour(c.angle, c.grey);
        EXPECT_EQ(got.r, c.colour.r) << c.angle;
        EXPECT_EQ(got.g, c.colour.g) << c.angle;
        EXPECT_EQ(got.b, c.colour.b) << c.angle;
    }
    // Every angle over a sweep against HSV in double, within one level.
    for (int k = -1000; k <= 1000; ++k) {
        const float angle = static_cast<float>(k) * pi / 1000.0f;
        const int grey = (k * 37 % 256 + 256) % 256;
        double h = angle * 180.0 / kPi;
        if (h < 0) {
            h += 360.0;
        }
        const double value = grey / 255.0;
        const auto part = [&](double shift) {
            // The distance-to-sextant form of HSV with saturation 1.
            const double kk = std::fmod(shift + h / 60.0, 6.0);
            return value - value * std::max(0.0, std::min({kk, 4.0 - kk, 1.0}));
        };
        const RgbColor got = phase_colour(angle, grey);
        EXPECT_NEAR(got.r, 255.0 * part(5.0), 1.0) << angle;
        EXPECT_NEAR(got.g, 255.0 * part(3.0), 1.0) << angle;
        EXPECT_NEAR(got.b, 255.0 * part(1.0), 1.0) << angle;
    }
}

TEST(Probe, ReadingsByHand) {
    constexpr int kN = 512;
    ComplexGrid spectrum(kN, kN);
    spectrum.clear();
    // Frequency u = 3, v = -4 lives at grid sample (k, l) = (-4 mod N, 3).
    spectrum.samples[3 + (kN - 4) * kN] = {0.0f, -2.0f};
    spectrum.samples[0] = {20.0f, 0.0f};
    struct Case {
        int row;
        int col;
        const char* line;
    };
    const Case cases[] = {
        {252, 259,
         "probe row=252 col=259 u=3 v=-4 cycles=5.0000 period=102.4000 angle=53.130 "
         "magnitude=2 db=-20.000 phase=-90.000"},
        {256, 256,
         "probe row=256 col=256 u=0 v=0 cycles=0.0000 period=inf angle=0.000 "
         "magnitude=20 db=0.000 phase=0.000"},
        {0, 511,
         "probe row=0 col=511 u=255 v=-256 cycles=361.3323 period=1.4170 angle=45.112 "
         "magnitude=0 db=-inf phase=0.000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(probe_line(probe_reading(spectrum, 20.0f, c.row, c.col)), c.line);
    }
}

}  // namespace
