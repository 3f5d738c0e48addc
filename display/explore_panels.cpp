#include "display/explore_panels.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// trunc(v) held to 0 .. 255; NaN and anything below 0 give 0.
int grey_of(float v) {
    if (!(v > 0.0f)) {
        return 0;
    }
    if (v >= 255.0f) {
        return 255;
    }
    return static_cast<int>(v);
}

// round half up of 255 * value, for a value in [0, 1].
std::uint8_t channel_of(float value) {
    const float scaled = 255.0f * value;
    return static_cast<std::uint8_t>(std::floor(scaled + 0.5f));
}

void put_grey(std::uint8_t* p, int grey) {
    p[0] = p[1] = p[2] = static_cast<std::uint8_t>(grey);
}

// Calls paint(pixel bytes, sample) for every panel pixel of a centred
// spectrum panel.
template <typename Paint>
void for_each_centred(const ComplexGrid& grid, Canvas& canvas, int x, Paint paint) {
    const std::int32_t n = grid.width;
    const std::int32_t half = n / 2;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t k = i < half ? i + half : i - half;
        const Complex* row = grid.samples + std::int64_t{k} * n;
        std::uint8_t* dst = canvas.pixels + pixel_offset(canvas, x, kPanelTop + i);
        for (std::int32_t j = 0; j < n; ++j, dst += 3) {
            paint(dst, row[j < half ? j + half : j - half]);
        }
    }
}

}  // namespace

float sample_magnitude(const Complex& sample) {
    return static_cast<float>(
        std::sqrt(static_cast<double>(sample.re * sample.re + sample.im * sample.im)));
}

float sample_angle(const Complex& sample) {
    return static_cast<float>(
        std::atan2(static_cast<double>(sample.im), static_cast<double>(sample.re)));
}

float angle_degrees(float radians) {
    return radians * 57.29578f;
}

float largest_magnitude(const ComplexGrid& grid) {
    // The largest square sum, then one root: the root never decreases as
    // its argument grows, so the root of the largest sum is the largest
    // magnitude, without a root per sample.
    // Eight maxima side by side, so that no one chain of dependent
    // comparisons sets the pace; each by the rule `s > max ? s : max`, so
    // NaN never enters, and the largest of non-NaN floats does not depend
    // on the order in which they are met.
    constexpr int kWays = 8;
    float ways[kWays] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
    const std::int64_t count = grid.size();
    std::int64_t k = 0;
    for (; k + kWays <= count; k += kWays) {
        for (int w = 0; w < kWays; ++w) {
            const Complex& s = grid.samples[k + w];
            const float square = s.re * s.re + s.im * s.im;
            ways[w] = square > ways[w] ? square : ways[w];
        }
    }
    for (; k < count; ++k) {
        const Complex& s = grid.samples[k];
        const float square = s.re * s.re + s.im * s.im;
        ways[0] = square > ways[0] ? square : ways[0];
    }
    float largest = -1.0f;
    for (const float way : ways) {
        largest = way > largest ? way : largest;
    }
    return largest < 0.0f ? -1.0f : static_cast<float>(std::sqrt(static_cast<double>(largest)));
}

int log_grey(float m, float largest, float range_db) {
    if (m == 0.0f) {
        return 0;
    }
    const float ratio = m / largest;
    const float level = static_cast<float>(std::log10(static_cast<double>(ratio)));
    const float db = 20.0f * level;
    const float share = db / range_db;
    const float lifted = 1.0f + share;
    return grey_of(255.0f * lifted);
}

LogGreyLevels log_grey_levels(float largest, float range_db) {
    LogGreyLevels levels;
    levels.largest = largest;
    levels.range_db = range_db;
    levels.exact = std::isfinite(largest) && largest > 0.0f;
    if (!levels.exact) {
        return levels;
    }
    const auto grey_of_square = [&](float square) {
        return log_grey(static_cast<float>(std::sqrt(static_cast<double>(square))), largest,
                        range_db);
    };
    // Positive floats are ordered as their bits are, so each threshold is
    // found by bisection over bits: the smallest square whose grey reaches
    // the level.
    std::uint32_t low = 0;  // grey_of_square(low) < g holds for the level before
    for (int g = 1; g < 256; ++g) {
        std::uint32_t high = 0x7f800000u;  // +inf: reaches every level
        std::uint32_t from = low;
        while (high - from > 1) {
            const std::uint32_t middle = from + (high - from) / 2;
            float square;
            std::memcpy(&square, &middle, sizeof square);
            if (grey_of_square(square) >= g) {
                high = middle;
            } else {
                from = middle;
            }
        }
        std::memcpy(&levels.squares[g - 1], &high, sizeof high);
        low = from;
    }
    return levels;
}

int log_grey_of_square(const LogGreyLevels& levels, float square) {
    if (!(square > 0.0f)) {
        return 0;  // nothing, or NaN
    }
    if (!levels.exact) {
        return log_grey(static_cast<float>(std::sqrt(static_cast<double>(square))), levels.largest,
                        levels.range_db);
    }
    // The number of thresholds at or below the square.
    int grey = 0;
    for (int step = 128; step > 0; step /= 2) {
        if (grey + step <= 255 && levels.squares[grey + step - 1] <= square) {
            grey += step;
        }
    }
    return grey;
}

RgbColor phase_colour(float radians, int grey) {
    float hue = angle_degrees(radians);
    if (hue < 0.0f) {
        hue = hue + 360.0f;
    }
    // A tiny negative angle lands on 360 itself, which is 0 again.
    if (hue >= 360.0f || !(hue >= 0.0f)) {
        hue = 0.0f;
    }
    const float value = static_cast<float>(grey) / 255.0f;
    constexpr float kSaturation = 1.0f;
    const float sixths = hue / 60.0f;
    const float whole = std::floor(sixths);
    const int sextant = static_cast<int>(whole) % 6;
    const float f = sixths - whole;
    const float p = value * (1.0f - kSaturation);
    const float q = value * (1.0f - f * kSaturation);
    const float t = value * (1.0f - (1.0f - f) * kSaturation);
    float r = value;
    float g = t;
    float b = p;
    switch (sextant) {
        case 0:
            r = value, g = t, b = p;
            break;
        case 1:
            r = q, g = value, b = p;
            break;
        case 2:
            r = p, g = value, b = t;
            break;
        case 3:
            r = p, g = q, b = value;
            break;
        case 4:
            r = t, g = p, b = value;
            break;
        default:
            r = value, g = p, b = q;
            break;
    }
    return {channel_of(r), channel_of(g), channel_of(b)};
}

void draw_log_magnitude(const ComplexGrid& spectrum, float largest, float range_db, Canvas& canvas,
                        int x) {
    const LogGreyLevels levels = log_grey_levels(largest, range_db);
    for_each_centred(spectrum, canvas, x, [&](std::uint8_t* p, const Complex& s) {
        put_grey(p, log_grey_of_square(levels, s.re * s.re + s.im * s.im));
    });
}

void draw_colour_phase(const ComplexGrid& spectrum, float largest, float range_db, Canvas& canvas,
                       int x) {
    const LogGreyLevels levels = log_grey_levels(largest, range_db);
    for_each_centred(spectrum, canvas, x, [&](std::uint8_t* p, const Complex& s) {
        const int grey = log_grey_of_square(levels, s.re * s.re + s.im * s.im);
        // Black whatever the hue: no angle to work out.
        const RgbColor colour = grey == 0 ? RgbColor{0, 0, 0} : phase_colour(sample_angle(s), grey);
        p[0] = static_cast<std::uint8_t>(colour.r);
        p[1] = static_cast<std::uint8_t>(colour.g);
        p[2] = static_cast<std::uint8_t>(colour.b);
    });
}

void draw_reconstruction(const ComplexGrid& inverse, float input_largest, Canvas& canvas, int x) {
    const std::int32_t n = inverse.width;
    const float normalise = 1.0f / static_cast<float>(std::int64_t{n} * n);
    const float scale = input_largest > 0.0f ? 1.0f / input_largest : 1.0f;
    // A row's greys first, in a loop of float steps without branches that
    // the compiler can run in vector lanes, then their bytes; grey_of's
    // rule, written as two selections (NaN fails both and gives 0).
    constexpr std::int32_t kRow = 1024;
    std::uint8_t greys[kRow];
    for (std::int32_t i = 0; i < n; ++i) {
        const Complex* row = inverse.samples + std::int64_t{i} * n;
        for (std::int32_t start = 0; start < n; start += kRow) {
            const std::int32_t count = std::min(kRow, n - start);
            for (std::int32_t j = 0; j < count; ++j) {
                const float re = row[start + j].re * normalise;
                const float v = (std::fabs(re) * scale) * 255.0f;
                const float below = v >= 255.0f ? 255.0f : v;
                const float held = below > 0.0f ? below : 0.0f;
                greys[j] = static_cast<std::uint8_t>(static_cast<int>(held));
            }
            std::uint8_t* dst = canvas.pixels + pixel_offset(canvas, x + start, kPanelTop + i);
            for (std::int32_t j = 0; j < count; ++j, dst += 3) {
                put_grey(dst, greys[j]);
            }
        }
    }
}

void draw_mask(const std::vector<float>& mask, std::int32_t n, Canvas& canvas, int x) {
    for (std::int32_t i = 0; i < n; ++i) {
        std::uint8_t* dst = canvas.pixels + pixel_offset(canvas, x, kPanelTop + i);
        for (std::int32_t j = 0; j < n; ++j, dst += 3) {
            put_grey(dst, grey_of(255.0f * mask[static_cast<std::size_t>(j + i * n)]));
        }
    }
}
