// The scalar forms over the product's own per-sample rules: the readable
// paths that the vector kernels were written from, kept beside the plain
// forms for the tests and the benchmarks.
#include "tests/reference/portable_kernels.hpp"

#include <cassert>
#include <cmath>
#include <cstdint>

#include "display/panel_kernels.hpp"

using panel_pixels::grey_of;
using panel_pixels::magnitude;
using panel_pixels::panel_row;
using panel_pixels::PanelRow;
using panel_pixels::phase_grey;
using panel_pixels::write_grey;

namespace {

// An empty grid returns -1, which leaves the caller's scale at 1.
float largest_magnitude(const ComplexGrid& grid) {
    // Starting below every magnitude, and comparing with `>`, keeps NaN from
    // ever becoming the maximum.
    float max = -1.0f;
    const std::int64_t count = grid.size();
    for (std::int64_t k = 0; k < count; ++k) {
        const float m = magnitude(grid.samples[k]);
        if (m > max) {
            max = m;
        }
    }
    return max;
}

}  // namespace

void draw_magnitude_portable(const ComplexGrid& grid, RgbColor& pen, Canvas& canvas, int x,
                             bool shifted, float gain) {
    const float max = largest_magnitude(grid);
    const float scale = max > 0.0f ? gain / max : 1.0f;
    // Declared outside the loops so that, once drawing ends, it holds the last pixel's grey, which
    // becomes the pen as in the plain form.
    std::int32_t grey = 0;
    for (std::int32_t i = 0; i < grid.height; ++i) {
        const PanelRow row = panel_row(grid, i, shifted);
        std::uint8_t* dst = canvas.pixels + pixel_offset(canvas, x, panel_pixels::kPanelTop + i);
        for (std::int32_t j = 0; j < grid.width; ++j, dst += 3) {
            // Columns before W - split read split places ahead, and the rest wrap to the front.
            // With W 512 and split 256, column 0 reads 256 and column 256 reads 0. A split of 0
            // reads each column in place.
            const std::int32_t src_j =
                j < grid.width - row.split ? j + row.split : j - (grid.width - row.split);
            grey = grey_of((magnitude(row.source[src_j]) * scale) * 255.0f);
            write_grey(grey, dst);
        }
    }
    // An empty grid writes no pixel and leaves the pen as it was, as the plain form does.
    if (grid.size() > 0) {
        pen = {grey, grey, grey};
    }
}

void draw_phase_portable(const ComplexGrid& grid, RgbColor& pen, Canvas& canvas, int x) {
    std::int32_t grey = 0;
    for (std::int32_t i = 0; i < grid.height; ++i) {
        // The phase panel is always drawn shifted, whatever the magnitude panel uses.
        const PanelRow row = panel_row(grid, i, true);
        std::uint8_t* dst = canvas.pixels + pixel_offset(canvas, x, panel_pixels::kPanelTop + i);
        for (std::int32_t j = 0; j < grid.width; ++j, dst += 3) {
            const std::int32_t src_j =
                j < grid.width - row.split ? j + row.split : j - (grid.width - row.split);
            grey = phase_grey(row.source[src_j]);
            write_grey(grey, dst);
        }
    }
    if (grid.size() > 0) {
        pen = {grey, grey, grey};
    }
}

// Only the sine is worked out per sample. The phase-free terms come from the tables, so they must
// have been built for this grid's size.
void gen_thingie_portable(float phase, ComplexGrid& grid, const ThingieTables& tables) {
    assert(tables.width == grid.width && tables.height == grid.height);
    const float phase_term = phase * 10.0f;
    const std::int64_t count = grid.size();
    for (std::int64_t k = 0; k < count; ++k) {
        // The tables are vectors: index them by size_t, which may be 32 bits.
        const auto at = static_cast<std::size_t>(k);
        const float a = (tables.base[at] + phase_term) * 32.0f;
        const float s = static_cast<float>(std::sin(static_cast<double>(a)));
        grid.samples[k] = {(s + tables.radial[at]) + 1.0f, 0.0f};
    }
}

// `bytes` must hold grid.size() bytes. Each byte maps into [0, 1], so 255 gives 1.0f and 0 gives
// 0.0f.
void fill_real_from_bytes_portable(ComplexGrid& grid, const std::uint8_t* bytes) {
    const std::int64_t count = grid.size();
    for (std::int64_t k = 0; k < count; ++k) {
        grid.samples[k] = {static_cast<float>(bytes[k]) / 255.0f, 0.0f};
    }
}
