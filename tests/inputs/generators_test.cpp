// The synthetic generators against hand-worked values and against plain
// per-sample references that spell out every rounding step (compared bit for
// bit), and the properties every catalogue entry shares.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "inputs/catalogue.hpp"
#include "inputs/images.hpp"
#include "inputs/patterns.hpp"
#include "tests/support/same_bits.hpp"

namespace {

constexpr int kSide = 512;
constexpr double kPi = 3.141592653589793;

std::uint32_t bits(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

// The phase of frame n, as the frame loop forms it.
float frame_phase(int n) {
    return static_cast<float>(n % 1000) * 0.001f;
}

const Complex& at(const ComplexGrid& grid, int i, int j) {
    return grid.samples[j + i * grid.width];
}

// Fills every sample with a value no generator writes, so that a sample left
// unwritten shows.

// Asserts that sample (i, j) has re == expected(i, j) bit for bit and im == +0.
template <typename Expected>
void expect_grid(const ComplexGrid& grid, Expected expected, const char* what, float phase) {
    for (int i = 0; i < grid.height; ++i) {
        for (int j = 0; j < grid.width; ++j) {
            const Complex& s = at(grid, i, j);
            const float want = expected(i, j);
            ASSERT_EQ(bits(s.re), bits(want)) << what << " phase " << phase << " at (" << i << ", "
                                              << j << "): " << s.re << " != " << want;
            ASSERT_EQ(bits(s.im), 0u) << what << " at (" << i << ", " << j << ")";
        }
    }
}

// ---- plain references, one rounding per line ----

float ref_horizontal_sine(int j) {
    double angle_d = static_cast<double>(j);
    angle_d = angle_d * kPi;
    angle_d = angle_d * 2.0;
    angle_d = angle_d / static_cast<double>(kSide);
    angle_d = angle_d * 16.0;
    const float angle = static_cast<float>(angle_d);
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    const float half = s * 0.5f;
    return half + 0.5f;
}

struct BoxCorner {
    float row0;
    float col0;
};

BoxCorner ref_box_corner(float phase) {
    const double theta_d = static_cast<double>(phase) * kPi * 2.0;
    const float theta = static_cast<float>(theta_d);
    const float c = static_cast<float>(std::cos(static_cast<double>(theta)));
    const float s = static_cast<float>(std::sin(static_cast<double>(theta)));
    const float col_unit = c * 0.5f + 0.5f;
    const float row_unit = s * 0.5f + 0.5f;
    return {row_unit * 491.0f, col_unit * 491.0f};
}

bool ref_in_box(int i, int j, BoxCorner corner) {
    return i >= static_cast<int>(corner.row0) && static_cast<float>(i) <= corner.row0 + 20.0f &&
           j >= static_cast<int>(corner.col0) && static_cast<float>(j) <= corner.col0 + 20.0f;
}

float ref_sphere_radius(float phase) {
    float v;
    if (phase < 0.5f) {
        v = phase + phase;
    } else {
        const float t = phase - 0.5f;
        const float twice = t + t;
        v = 1.0f - twice;
    }
    const float scaled = v * 60.0f;
    return scaled + 20.0f;
}

bool ref_in_disc(int i, int j, float radius) {
    const int dy = i - kSide / 2;
    const int dx = j - kSide / 2;
    const int d2 = dy * dy + dx * dx;
    const float d2f = static_cast<float>(d2);
    const float dist = static_cast<float>(std::sqrt(static_cast<double>(d2f)));
    return radius > dist;
}

float ref_thingie(int i, int j, float phase) {
    const int x = j - kSide / 2;
    const int y = i - kSide / 2;
    const int sum = x * x + y * y;
    const float r = static_cast<float>(std::sqrt(static_cast<double>(sum)));
    const float theta =
        static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
    const float phase10 = phase * 10.0f;
    const float first = theta + r;
    const float second = first + phase10;
    const float a = second * 32.0f;
    const float s = static_cast<float>(std::sin(static_cast<double>(a)));
    const float radial = r * 0.001f;
    const float lifted = s + radial;
    return lifted + 1.0f;
}

// A spread of phases: all four quarter points, both ends of the cycle, a
// stride through the frame phases, and a few that no frame produces.
std::vector<float> phase_spread() {
    std::vector<float> phases = {0.0f,   0.001f, 0.25f,  0.5f,    0.75f,
                                 0.999f, 1.0f,   -0.37f, 3.1416f, 123.456f};
    for (int n = 3; n < 1000; n += 97) {
        phases.push_back(frame_phase(n));
    }
    return phases;
}

TEST(Pattern, HandWorkedCells) {
    ComplexGrid grid(kSide, kSide);
    poison(grid);
    gen_pattern(0.0f, grid);
    struct Case {
        int i, j;
        float re;
    };
    for (const Case c :
         {Case{0, 0, 0.0f}, Case{15, 15, 0.0f}, Case{0, 16, 1.0f}, Case{16, 0, 1.0f},
          Case{16, 16, 0.0f}, Case{511, 511, 0.0f}, Case{511, 0, 1.0f}, Case{31, 32, 1.0f}}) {
        EXPECT_EQ(at(grid, c.i, c.j).re, c.re) << c.i << ", " << c.j;
    }
    expect_grid(
        grid, [](int i, int j) { return ((i / 16) + (j / 16)) % 2 == 1 ? 1.0f : 0.0f; }, "Pattern",
        0.0f);
}

TEST(Sines, HandWorkedColumnsAndRows) {
    ComplexGrid horizontal(kSide, kSide);
    ComplexGrid vertical(kSide, kSide);
    poison(horizontal);
    poison(vertical);
    gen_horizontal_sine(0.0f, horizontal);
    gen_vertical_sine(0.0f, vertical);
    const float half_ulp_up = std::nextafter(0.5f, 1.0f);
    const float half_ulp_down = std::nextafter(0.5f, 0.0f);
    for (int k = 0; k < kSide; ++k) {
        // One period is 32 columns: the peak at 8, the trough at 24.
        EXPECT_EQ(at(horizontal, k, 0).re, 0.5f);
        EXPECT_EQ(at(horizontal, k, 8).re, 1.0f);
        EXPECT_EQ(at(horizontal, k, 24).re, 0.0f);
        for (const int zero_crossing : {16, 32}) {
            const float v = at(horizontal, k, zero_crossing).re;
            EXPECT_TRUE(v >= half_ulp_down && v <= half_ulp_up) << zero_crossing << ": " << v;
        }
        // The vertical sine is the horizontal one transposed.
        EXPECT_EQ(at(vertical, 8, k).re, 1.0f);
        EXPECT_EQ(at(vertical, 24, k).re, 0.0f);
        EXPECT_EQ(at(vertical, 0, k).re, 0.5f);
    }
    expect_grid(
        horizontal, [](int, int j) { return ref_horizontal_sine(j); }, "Horizontal Sine", 0.0f);
    expect_grid(
        vertical, [](int i, int) { return ref_horizontal_sine(i); }, "Vertical Sine", 0.0f);
}

TEST(VerticalLine, ColumnFollowsThePhase) {
    struct Case {
        float phase;
        int column;  // -1: nothing drawn
    };
    const Case cases[] = {
        {frame_phase(0), -1},
        {frame_phase(1), 0},
        {frame_phase(2), 0},
        {frame_phase(3), 0},
        {frame_phase(4), 1},
        {frame_phase(5), 1},
        {frame_phase(500), 255},
        {frame_phase(999), 510},
        // Outside the frame phases: nothing may be written outside the grid.
        {1.0f, 511},
        {1.01f, -1},
        {-0.5f, -1},
        {std::numeric_limits<float>::quiet_NaN(), -1},
        {std::numeric_limits<float>::infinity(), -1},
        {-std::numeric_limits<float>::infinity(), -1},
    };
    ComplexGrid grid(kSide, kSide);
    for (const Case& c : cases) {
        poison(grid);
        gen_vertical_line(c.phase, grid);
        expect_grid(
            grid, [&](int, int j) { return j == c.column ? 1.0f : 0.0f; }, "Vertical Line",
            c.phase);
    }
}

TEST(PulsatingSphere, HandWorkedRadiusEdges) {
    ComplexGrid grid(kSide, kSide);
    poison(grid);
    gen_pulsating_sphere(0.0f, grid);
    // Radius 20 round (256, 256): distance 19 is inside, exactly 20 is not.
    EXPECT_EQ(at(grid, 256, 256).re, 1.0f);
    EXPECT_EQ(at(grid, 256, 275).re, 1.0f);
    EXPECT_EQ(at(grid, 256, 276).re, 0.0f);
    EXPECT_EQ(at(grid, 256, 236).re, 0.0f);
    EXPECT_EQ(at(grid, 237, 256).re, 1.0f);
    EXPECT_EQ(at(grid, 276, 256).re, 0.0f);

    gen_pulsating_sphere(0.5f, grid);  // radius 80
    EXPECT_EQ(at(grid, 256, 335).re, 1.0f);
    EXPECT_EQ(at(grid, 256, 336).re, 0.0f);
    EXPECT_EQ(at(grid, 256, 275).re, 1.0f);

    EXPECT_EQ(ref_sphere_radius(0.0f), 20.0f);
    EXPECT_EQ(ref_sphere_radius(0.25f), 50.0f);
    EXPECT_EQ(ref_sphere_radius(0.5f), 80.0f);
    EXPECT_NEAR(ref_sphere_radius(frame_phase(999)), 20.12f, 1e-4f);

    for (const float phase : phase_spread()) {
        poison(grid);
        gen_pulsating_sphere(phase, grid);
        const float radius = ref_sphere_radius(phase);
        expect_grid(
            grid, [&](int i, int j) { return ref_in_disc(i, j, radius) ? 1.0f : 0.0f; },
            "Pulsating Sphere", phase);
    }
}

TEST(FillDisc, LeavesSamplesOutsideTheRadiusAlone) {
    ComplexGrid grid(kSide, kSide);
    for (std::int64_t k = 0; k < grid.size(); ++k) {
        grid.samples[k] = {0.25f, 0.0f};
    }
    fill_disc(grid, 3.5f);
    expect_grid(
        grid, [](int i, int j) { return ref_in_disc(i, j, 3.5f) ? 1.0f : 0.25f; }, "fill_disc",
        0.0f);
    // A radius of 0 (or NaN) covers nothing.
    fill_disc(grid, 0.0f);
    fill_disc(grid, std::numeric_limits<float>::quiet_NaN());
    expect_grid(
        grid, [](int i, int j) { return ref_in_disc(i, j, 3.5f) ? 1.0f : 0.25f; }, "fill_disc",
        0.0f);
}

TEST(RotatingBox, QuarterPointsAreExactSquares) {
    struct Case {
        float phase;
        int row_first, col_first;
    };
    ComplexGrid grid(kSide, kSide);
    for (const Case c :
         {Case{0.0f, 245, 491}, Case{0.25f, 491, 245}, Case{0.5f, 245, 0}, Case{0.75f, 0, 245}}) {
        poison(grid);
        gen_rotating_box(c.phase, grid);
        int ones = 0;
        for (std::int64_t k = 0; k < grid.size(); ++k) {
            ones += grid.samples[k].re == 1.0f ? 1 : 0;
        }
        EXPECT_EQ(ones, 441) << c.phase;
        expect_grid(
            grid,
            [&](int i, int j) {
                return i >= c.row_first && i <= c.row_first + 20 && j >= c.col_first &&
                               j <= c.col_first + 20
                           ? 1.0f
                           : 0.0f;
            },
            "Rotating Box", c.phase);
    }
}

TEST(RotatingBox, MatchesReferenceAndStays21By21OnEveryFramePhase) {
    // On every one of the 1000 frame phases the square is 21 x 21, inside the
    // grid, and placed where the reference puts it (probed at its corners and
    // just outside them). A float corner close below an integer could round
    // corner + 20 up and add a row; it does not happen for these phases.
    ComplexGrid probe(kSide, kSide);
    for (int n = 0; n < 1000; ++n) {
        const BoxCorner corner = ref_box_corner(frame_phase(n));
        const int r0 = static_cast<int>(corner.row0);
        const int c0 = static_cast<int>(corner.col0);
        ASSERT_TRUE(ref_in_box(r0 + 20, c0 + 20, corner)) << n;
        ASSERT_FALSE(ref_in_box(r0 + 21, c0, corner)) << n;
        ASSERT_FALSE(ref_in_box(r0, c0 + 21, corner)) << n;
        ASSERT_TRUE(r0 >= 0 && c0 >= 0 && r0 + 20 <= 511 && c0 + 20 <= 511) << n;
        gen_rotating_box(frame_phase(n), probe);
        const auto value = [&](int i, int j) {
            return i < 0 || j < 0 || i >= kSide || j >= kSide ? 0.0f : at(probe, i, j).re;
        };
        for (const int i : {r0, r0 + 20}) {
            for (const int j : {c0, c0 + 20}) {
                ASSERT_EQ(value(i, j), 1.0f) << n << ": (" << i << ", " << j << ")";
            }
        }
        for (const auto& [i, j] : {std::pair{r0 - 1, c0}, std::pair{r0, c0 - 1},
                                   std::pair{r0 + 21, c0 + 20}, std::pair{r0 + 20, c0 + 21}}) {
            ASSERT_EQ(value(i, j), 0.0f) << n << ": (" << i << ", " << j << ")";
        }
    }
    ComplexGrid grid(kSide, kSide);
    for (const float phase : phase_spread()) {
        poison(grid);
        gen_rotating_box(phase, grid);
        const BoxCorner corner = ref_box_corner(phase);
        expect_grid(
            grid, [&](int i, int j) { return ref_in_box(i, j, corner) ? 1.0f : 0.0f; },
            "Rotating Box", phase);
    }
    // A NaN or infinite phase has no corner: the grid is left cleared.
    for (const float phase :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        poison(grid);
        gen_rotating_box(phase, grid);
        expect_grid(
            grid, [](int, int) { return 0.0f; }, "Rotating Box", phase);
    }
}

TEST(Thingie, CentreAndReference) {
    ComplexGrid grid(kSide, kSide);
    for (const float phase : phase_spread()) {
        poison(grid);
        // Without tables, every sample from scratch.
        gen_thingie(phase, grid, ThingieTables{});
        // At the centre r = theta = 0: re = sin((phase * 10) * 32) + 1.
        const float centre_a = (phase * 10.0f) * 32.0f;
        EXPECT_EQ(at(grid, 256, 256).re,
                  static_cast<float>(std::sin(static_cast<double>(centre_a))) + 1.0f)
            << phase;
        expect_grid(
            grid, [&](int i, int j) { return ref_thingie(i, j, phase); }, "Thingie", phase);
    }
    gen_thingie(0.0f, grid, ThingieTables{});
    EXPECT_EQ(at(grid, 256, 256).re, 1.0f);
    // atan2(row offset, column offset): straight above the centre (row 0) the
    // angle is -kPi/2, to the right (column 511) it is 0.
    EXPECT_EQ(at(grid, 0, 256).re, ref_thingie(0, 256, 0.0f));
    const float r = 256.0f;
    const float above_a = ((static_cast<float>(-kPi / 2) + r) + 0.0f) * 32.0f;
    EXPECT_EQ(at(grid, 0, 256).re,
              (static_cast<float>(std::sin(static_cast<double>(above_a))) + r * 0.001f) + 1.0f);
}

// ---- properties every catalogue entry shares ----

// Stand-ins for the three pictures: 8-bit, 512 x 512, rows of 512 bytes.
class Catalogue : public ::testing::Test {
protected:
    void SetUp() override {
        int s = 0;
        for (const PictureFile& file : kPictureFiles) {
            std::vector<std::uint8_t> greys(kSide * kSide);
            for (int k = 0; k < kSide * kSide; ++k) {
                greys[k] = static_cast<std::uint8_t>(k * (s + 3) + s);
            }
            put_picture(context.*file.sheet, std::move(greys));
            ++s;
        }
        context.thingie = make_thingie_tables(kSide, kSide);
    }
    TestContext context;
};

TEST_F(Catalogue, EveryEntryOverwritesTheGridAndLeavesImaginaryZero) {
    ComplexGrid grid(kSide, kSide);
    for (const TestEntry& entry : kCatalogue) {
        for (const float phase : {0.0f, 0.5f, frame_phase(123)}) {
            poison(grid);
            entry.generator(phase, grid, context);
            for (std::int64_t k = 0; k < grid.size(); ++k) {
                ASSERT_FALSE(std::isnan(grid.samples[k].re)) << entry.label << " " << k;
                ASSERT_EQ(bits(grid.samples[k].im), 0u) << entry.label << " " << k;
            }
        }
    }
}

TEST_F(Catalogue, PhaseFreeEntriesGiveTheSameGridOnEveryPhase) {
    ComplexGrid first(kSide, kSide);
    ComplexGrid again(kSide, kSide);
    const std::size_t bytes = static_cast<std::size_t>(first.size()) * sizeof(Complex);
    for (const TestEntry& entry : kCatalogue) {
        if (entry.moves) {
            continue;
        }
        entry.generator(0.0f, first, context);
        for (const float phase : {0.001f, 0.25f, 0.5f, 0.999f, -3.0f}) {
            // Leftovers of an animated test must not survive.
            thingie_test(phase, again, context);
            entry.generator(phase, again, context);
            EXPECT_EQ(std::memcmp(first.samples, again.samples, bytes), 0)
                << entry.label << " at phase " << phase;
        }
    }
}

// The rows that say a test moves are those whose grid changes with the
// phase, and the rows that say it is a picture show their own sheet.
TEST_F(Catalogue, RowsSayWhatTheirGeneratorsDo) {
    ComplexGrid first(kSide, kSide);
    ComplexGrid later(kSide, kSide);
    const std::size_t bytes = static_cast<std::size_t>(first.size()) * sizeof(Complex);
    for (const TestEntry& entry : kCatalogue) {
        bool changes = false;
        for (const float phase : {0.25f, 0.5f, 0.75f}) {
            entry.generator(0.0f, first, context);
            entry.generator(phase, later, context);
            changes = changes || std::memcmp(first.samples, later.samples, bytes) != 0;
        }
        EXPECT_EQ(changes, entry.moves) << entry.label;
        EXPECT_EQ(entry.sheet != nullptr, entry.kind == TestKind::kPicture) << entry.label;
        if (entry.sheet != nullptr) {
            ComplexGrid from_sheet(kSide, kSide);
            fill_from_sheet(from_sheet, context.*entry.sheet);
            EXPECT_EQ(std::memcmp(first.samples, from_sheet.samples, bytes), 0) << entry.label;
        }
    }
}

}  // namespace
