/*
 * Reference FFT that the tests compare against. bit_reverse permutes the array by swapping each
 * index with its bit-reversed partner. transform_1d then runs radix-2 butterfly stages in place,
 * moving the twiddle by a complex-multiply recurrence from one cos/sin pair per stage.
 * transform_2d_sign transforms every row, transposes, transforms the rows again and transposes
 * back. The inverse differs only in the twiddle sign each butterfly uses.
 */
#include "tests/spectrum/plain_fft.hpp"

#include <cmath>
#include <cstring>
#include <vector>

namespace plain_fft {

namespace {

// Bit count of an index; the truncating cast gives 0 for n = 1 and assumes n is a power of two.
int stage_count(std::uint32_t n) {
    return static_cast<int>(std::log2(static_cast<double>(n)));
}

// Swaps neighbouring bit groups of width distance: bits under mask move down, the rest move up.
// For example v = 2, mask 0x55555555, distance 1 gives 1.
std::uint32_t exchange(std::uint32_t v, std::uint32_t mask, int distance) {
    return ((v >> distance) & mask) | ((v << distance) & ~mask);
}

}  // namespace

void bit_reverse(Complex* data, std::uint32_t n) {
    // Marks positions already filled by a swap, so each pair is exchanged once, because the
    // partner's reversal is the original index.
    unsigned char* flag = new unsigned char[n]();
    const int bits = stage_count(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        if (flag[i] != 0) {
            continue;
        }
        std::uint32_t v = i;
        v = exchange(v, 0x55555555u, 1);
        v = exchange(v, 0x33333333u, 2);
        v = exchange(v, 0x0F0F0F0Fu, 4);
        v = exchange(v, 0x00FF00FFu, 8);
        v = (v >> 16) | (v << 16);
        // v holds all 32 bits of i reversed, and the shift keeps the reversal of its low bits. For
        // n = 8, i = 1: 0x80000000 >> 29 = 4. The bits == 0 case avoids a shift by 32.
        const std::uint32_t pos = bits == 0 ? 0 : v >> (32 - bits);
        const Complex held = data[i];
        data[i] = data[pos];
        data[pos] = held;
        flag[pos] = 1;
    }
    delete[] flag;
}

namespace {

// The forward transform, or with `inverse` the one of the opposite sign:
// each butterfly takes the conjugate of the walk's twiddle, written
// 0 - wim so that a zero part stays +0.
void transform_1d(Complex* data, std::uint32_t n, bool inverse) {
    bit_reverse(data, n);
    const int bits = stage_count(n);
    if (bits < 1) {
        return;
    }
    std::uint32_t m = 2;
    for (int stage = 0; stage < bits; ++stage) {
        // The stage's step exp(-2πi/m), computed in double and rounded to float; each group of m
        // restarts the walk at 1 + 0i.
        const float angle = -6.2831855f / static_cast<float>(m);
        const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
        const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
        for (std::uint32_t k = 0; k < n; k += m) {
            float wre = 1.0f;
            float wim = 0.0f;
            for (std::uint32_t j = 0; j < m / 2; ++j) {
                const std::uint32_t p = k + j;
                const std::uint32_t q = k + j + m / 2;
                const float bim = inverse ? 0.0f - wim : wim;
                const float tre = data[q].re * wre - data[q].im * bim;
                const float tim = data[q].re * bim + data[q].im * wre;
                // data[p] is saved first because it is overwritten before data[q] uses it.
                const Complex before = data[p];
                data[p].re = tre + before.re;
                data[p].im = tim + before.im;
                data[q].re = before.re - tre;
                data[q].im = before.im - tim;
                const float nre = wre * c - wim * s;
                const float nim = wre * s + wim * c;
                wre = nre;
                wim = nim;
            }
        }
        m = 2 * m;
    }
}

void transform_2d_sign(Complex* samples, std::int32_t side, bool inverse) {
    const std::uint32_t n = static_cast<std::uint32_t>(side);
    std::vector<Complex> scratch(static_cast<std::size_t>(n) * n);
    for (std::uint32_t i = 0; i < n; ++i) {
        transform_1d(samples + static_cast<std::size_t>(i) * n, n, inverse);
    }
    // After this transpose the columns are rows, so the second pass transforms them; the last
    // transpose restores the layout.
    transpose(samples, scratch.data(), side, side);
    for (std::uint32_t i = 0; i < n; ++i) {
        transform_1d(samples + static_cast<std::size_t>(i) * n, n, inverse);
    }
    transpose(samples, scratch.data(), side, side);
}

}  // namespace

void fft_1d(Complex* data, std::uint32_t n) {
    transform_1d(data, n, false);
}

void transpose(Complex* samples, Complex* scratch, std::int32_t width, std::int32_t height) {
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The whole array is copied first, so scratch must hold width * height samples. Column a
    // becomes output row a; for width 3, height 2, row 0 is scratch[0], scratch[3].
    std::memcpy(scratch, samples, count * sizeof(Complex));
    std::size_t k = 0;
    for (std::int32_t a = 0; a < width; ++a) {
        for (std::int32_t b = 0; b < height; ++b) {
            samples[k++] = scratch[a + static_cast<std::size_t>(b) * width];
        }
    }
}

void transform_2d(Complex* samples, std::int32_t side) {
    transform_2d_sign(samples, side, false);
}

void inverse_transform_2d(Complex* samples, std::int32_t side) {
    transform_2d_sign(samples, side, true);
}

}  // namespace plain_fft
