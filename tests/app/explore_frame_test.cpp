// The explore view's frames with the real assets: with nothing asked of it
// the view shows the window program's panels bit for bit, and a masked,
// windowed picture gives the reconstruction, log magnitude, colour phase
// and probe that a plain double-precision DFT written here gives, within
// one grey level.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "app/compose_frame.hpp"
#include "app/headless.hpp"
#include "display/explore_panels.hpp"
#include "explore/probe.hpp"

namespace {

constexpr int kN = 512;
constexpr double kPi = 3.14159265358979323846;
using Field = std::vector<std::complex<double>>;

// A started program with the fixed clock its rate line reads, which must
// live as long as the program does.
struct Started : AppState {
    FixedClock clock;
};

std::unique_ptr<Started> started(const FrameRequest& request) {
    auto app = std::make_unique<Started>();
    EXPECT_EQ(start_headless(*app, request.condensed, fixed_ticks(app->clock)), "");
    apply_request(*app, request);
    return app;
}

int byte_at(const AppState& app, int panel_x, int row, int col, int channel = 0) {
    return app.canvas.pixels[pixel_offset(app.canvas, panel_x + col, kPanelTop + row) + channel];
}

// The 2-D DFT by its definition, rows then columns, exp(sign 2 pi i t k / n).
Field dft_2d(const Field& in, int sign) {
    std::vector<std::complex<double>> turn(kN);
    for (int k = 0; k < kN; ++k) {
        turn[static_cast<std::size_t>(k)] = std::polar(1.0, sign * 2.0 * kPi * k / kN);
    }
    const auto pass = [&](const Field& from, Field& to) {
        // to(k, r) = sum over t of from(r, t) turn(t k): a row's DFT, stored
        // transposed, so that two passes are rows then columns.
        for (int r = 0; r < kN; ++r) {
            const std::complex<double>* row = from.data() + static_cast<std::size_t>(r) * kN;
            for (int k = 0; k < kN; ++k) {
                std::complex<double> sum = 0.0;
                for (int t = 0; t < kN; ++t) {
                    sum += row[t] * turn[static_cast<std::size_t>((t * k) % kN)];
                }
                to[static_cast<std::size_t>(r + k * kN)] = sum;
            }
        }
    };
    Field middle(in.size());
    Field out(in.size());
    pass(in, middle);
    pass(middle, out);
    return out;
}

TEST(ExploreFrame, WithNothingAskedThePanelsAreTheWindowProgramsBitForBit) {
    ASSERT_EQ(chdir(ZARVO_ASSETS_DIR), 0) << ZARVO_ASSETS_DIR;
    for (int test = 0; test < kTestCount; ++test) {
        FrameRequest classic;
        classic.select = test;
        FrameRequest explore = classic;
        explore.view.explore = true;
        auto plain = started(classic);
        auto view = started(explore);
        compose_request(*plain, classic);
        compose_request(*view, explore);
        // The request brought the explore layout, the rate line at its edge.
        ASSERT_EQ(view->canvas.width, kExploreLayoutWidth);
        ASSERT_EQ(view->rate_text_x, kExploreLayoutWidth - kRateTextFromRight);
        for (const int x : {kInputPanelX, kMagnitudePanelX, kPhasePanelX}) {
            for (int row = 0; row < kN; ++row) {
                ASSERT_EQ(
                    std::memcmp(
                        plain->canvas.pixels + pixel_offset(plain->canvas, x, kPanelTop + row),
                        view->canvas.pixels + pixel_offset(view->canvas, x, kPanelTop + row),
                        3 * kN),
                    0)
                    << "test " << test << ", panel at " << x << ", row " << row;
            }
        }
        // The all-pass reconstruction redraws the input panel within a level.
        for (int row = 0; row < kN; ++row) {
            for (int col = 0; col < kN; ++col) {
                ASSERT_LE(std::abs(byte_at(*view, kReconstructionPanelX, row, col) -
                                   byte_at(*view, kInputPanelX, row, col)),
                          1)
                    << "test " << test << " at " << row << ", " << col;
            }
        }
    }
}

// A mask drawn off the symmetric (a wedge of frequencies and a soft patch),
// a Gaussian high-pass times it, the Hann window, log magnitude and colour
// phase, on the first picture test; everything against the double DFT of
// the test's own input windowed by w(n) = sin^2(pi n / N).
TEST(ExploreFrame, MaskedWindowedPictureAgainstADoubleDft) {
    ASSERT_EQ(chdir(ZARVO_ASSETS_DIR), 0) << ZARVO_ASSETS_DIR;
    FrameRequest request;
    request.frames = 1;
    request.view.explore = true;
    request.view.hann = true;
    request.view.filter = {FilterKind::kHighpass, FilterShape::kGaussian, 3.0, 0.0, 2};
    request.view.log_scale = true;
    request.view.phase_colour = true;
    request.view.range_db = 90.0f;
    auto app = started(request);
    std::vector<float> drawn(static_cast<std::size_t>(kN) * kN);
    for (int row = 0; row < kN; ++row) {
        for (int col = 0; col < kN; ++col) {
            const int u = col - kN / 2;
            const int v = row - kN / 2;
            const bool wedge = u > 0 && std::abs(v) < u;
            const bool patch = u < -20 && u > -80 && v > 10 && v < 60;
            drawn[static_cast<std::size_t>(col + row * kN)] =
                wedge   ? 1.0f
                : patch ? 0.25f + static_cast<float>(-u) / 160.0f
                        : 0.0f;
        }
    }
    start_explore(app->explore, request.view, kN, &drawn);
    compose_request(*app, request);

    // The reference: the window in double, the mask by its formulas, the
    // mean with the mirror, the DFT and its inverse.
    Field input(static_cast<std::size_t>(kN) * kN);
    double input_largest = 0.0;
    for (int i = 0; i < kN; ++i) {
        for (int j = 0; j < kN; ++j) {
            const double wi = std::pow(std::sin(kPi * i / kN), 2);
            const double wj = std::pow(std::sin(kPi * j / kN), 2);
            const Complex s = app->working.samples[j + i * kN];
            input[static_cast<std::size_t>(j + i * kN)] =
                std::complex<double>(s.re, s.im) * wi * wj;
            input_largest =
                std::max(input_largest, std::abs(input[static_cast<std::size_t>(j + i * kN)]));
        }
    }
    const auto weight_at = [&](int u, int v) {
        const double high = 1.0 - std::exp(-(u * u + v * v) / (2.0 * 9.0));
        return high * drawn[static_cast<std::size_t>((u + kN / 2) + (v + kN / 2) * kN)];
    };
    Field spectrum = dft_2d(input, -1);
    double largest = 0.0;
    for (int k = 0; k < kN; ++k) {
        for (int l = 0; l < kN; ++l) {
            const int u = l < kN / 2 ? l : l - kN;
            const int v = k < kN / 2 ? k : k - kN;
            const int mu = u == -kN / 2 ? u : -u;
            const int mv = v == -kN / 2 ? v : -v;
            std::complex<double>& g = spectrum[static_cast<std::size_t>(l + k * kN)];
            g *= (weight_at(u, v) + weight_at(mu, mv)) / 2.0;
            largest = std::max(largest, std::abs(g));
        }
    }
    int worst_log = 0;
    int worst_colour = 0;
    for (int row = 0; row < kN; ++row) {
        for (int col = 0; col < kN; ++col) {
            const std::complex<double> g =
                spectrum[static_cast<std::size_t>((col + kN / 2) % kN + (row + kN / 2) % kN * kN)];
            const double m = std::abs(g);
            const double level =
                m == 0.0
                    ? 0.0
                    : std::clamp(std::trunc(255.0 * (1.0 + 20.0 * std::log10(m / largest) / 90.0)),
                                 0.0, 255.0);
            worst_log = std::max(
                worst_log,
                static_cast<int>(std::fabs(byte_at(*app, kMagnitudePanelX, row, col) - level)));
            // HSV of the angle and that level, in double.
            double h = std::arg(g) * 180.0 / kPi;
            h = h < 0.0 ? h + 360.0 : h;
            const double value = level / 255.0;
            for (int channel = 0; channel < 3; ++channel) {
                const double shift = channel == 0 ? 5.0 : channel == 1 ? 3.0 : 1.0;
                const double k = std::fmod(shift + h / 60.0, 6.0);
                const double part = value - value * std::max(0.0, std::min({k, 4.0 - k, 1.0}));
                worst_colour = std::max(
                    worst_colour,
                    static_cast<int>(std::fabs(byte_at(*app, kPhasePanelX, row, col, channel) -
                                               std::floor(255.0 * part + 0.5))));
            }
        }
    }
    EXPECT_LE(worst_log, 1);
    EXPECT_LE(worst_colour, 1);

    const Field g = dft_2d(spectrum, +1);
    int worst = 0;
    for (int row = 0; row < kN; ++row) {
        for (int col = 0; col < kN; ++col) {
            const double re =
                g[static_cast<std::size_t>(col + row * kN)].real() / (double(kN) * kN);
            const double grey = std::min(255.0, std::trunc(std::fabs(re) / input_largest * 255.0));
            worst = std::max(
                worst,
                static_cast<int>(std::fabs(byte_at(*app, kReconstructionPanelX, row, col) - grey)));
        }
    }
    EXPECT_LE(worst, 1);

    // The probe's numbers at a few pixels of the wedge, from the same
    // reference; outside the mask, where the magnitude is 0, no decibels and
    // no phase.
    const ProbeReading outside = probe_reading(shown_spectrum(*app), 1.0f, 250, 262);
    EXPECT_EQ(outside.magnitude, 0.0f);
    EXPECT_EQ(outside.db, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(outside.phase, 0.0f);
    for (const auto& [row, col] : {std::pair{256, 300}, std::pair{200, 400}, std::pair{250, 270}}) {
        const ProbeReading r =
            probe_reading(shown_spectrum(*app), largest_magnitude(shown_spectrum(*app)), row, col);
        const int u = col - kN / 2;
        const int v = row - kN / 2;
        const std::complex<double> ref =
            spectrum[static_cast<std::size_t>((col + kN / 2) % kN + (row + kN / 2) % kN * kN)];
        EXPECT_EQ(r.u, u);
        EXPECT_EQ(r.v, v);
        EXPECT_NEAR(r.cycles, std::hypot(u, v), 1e-12);
        EXPECT_NEAR(r.period, kN / std::hypot(u, v), 1e-12);
        EXPECT_NEAR(r.angle, std::atan2(-v, u) * 180.0 / kPi, 1e-9);
        EXPECT_NEAR(r.magnitude, std::abs(ref), std::abs(ref) * 1e-4) << row << ", " << col;
        EXPECT_NEAR(r.db, 20.0 * std::log10(std::abs(ref) / largest), 1e-3) << row << ", " << col;
        EXPECT_NEAR(r.phase, std::arg(ref) * 180.0 / kPi, 1e-2) << row << ", " << col;
    }
}

}  // namespace
