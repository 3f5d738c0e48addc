#include "display/explore_panels.hpp"

#include <cmath>
#include <cstddef>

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
    float largest = -1.0f;
    const std::int64_t count = grid.size();
    for (std::int64_t k = 0; k < count; ++k) {
        const float m = sample_magnitude(grid.samples[k]);
        if (m > largest) {
            largest = m;
        }
    }
    return largest;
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
    for_each_centred(spectrum, canvas, x, [&](std::uint8_t* p, const Complex& s) {
        put_grey(p, log_grey(sample_magnitude(s), largest, range_db));
    });
}

void draw_colour_phase(const ComplexGrid& spectrum, float largest, float range_db, Canvas& canvas,
                       int x) {
    for_each_centred(spectrum, canvas, x, [&](std::uint8_t* p, const Complex& s) {
        const RgbColor colour =
            phase_colour(sample_angle(s), log_grey(sample_magnitude(s), largest, range_db));
        p[0] = static_cast<std::uint8_t>(colour.r);
        p[1] = static_cast<std::uint8_t>(colour.g);
        p[2] = static_cast<std::uint8_t>(colour.b);
    });
}

void draw_reconstruction(const ComplexGrid& inverse, float input_largest, Canvas& canvas, int x) {
    const std::int32_t n = inverse.width;
    const float normalise = 1.0f / static_cast<float>(std::int64_t{n} * n);
    const float scale = input_largest > 0.0f ? 1.0f / input_largest : 1.0f;
    for (std::int32_t i = 0; i < n; ++i) {
        const Complex* row = inverse.samples + std::int64_t{i} * n;
        std::uint8_t* dst = canvas.pixels + pixel_offset(canvas, x, kPanelTop + i);
        for (std::int32_t j = 0; j < n; ++j, dst += 3) {
            const float re = row[j].re * normalise;
            put_grey(dst, grey_of((std::fabs(re) * scale) * 255.0f));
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
