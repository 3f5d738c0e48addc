// The scalar forms of the panels, "Thingie" and the picture fill, written
// over the product's per-sample rules (display/panel_kernels.hpp,
// inputs/pattern_kernels.hpp) one sample at a time: the readable path
// between the plain forms (plain_kernels.hpp) and the vector kernels, which
// the tests hold both to and the benchmarks measure beside them.
#pragma once

#include <cstdint>

#include "display/canvas.hpp"
#include "inputs/pattern_kernels.hpp"
#include "spectrum/complex_grid.hpp"

void draw_magnitude_portable(const ComplexGrid& grid, RgbColor& pen, Canvas& canvas, int x,
                             bool shifted, float gain);
void draw_phase_portable(const ComplexGrid& grid, RgbColor& pen, Canvas& canvas, int x);

// Scalar sine per sample over the tables. Precondition: the tables are
// those of the grid's size.
void gen_thingie_portable(float phase, ComplexGrid& grid, const ThingieTables& tables);

// One sample at a time: re = bytes[k] / 255.0f, im = 0.
void fill_real_from_bytes_portable(ComplexGrid& grid, const std::uint8_t* bytes);
