// The periodic Hann window of the explore view, over a square grid:
//   w(n) = 0.5 - 0.5 cos(2 pi n / N), n = 0 .. N - 1,
// divided by N (not N - 1, numpy.hanning's symmetric form), each weight
// worked out in double and rounded to float once.
#pragma once

#include <cstdint>
#include <vector>

#include "spectrum/complex_grid.hpp"

// The N weights w(0) .. w(N - 1).
std::vector<float> hann_weights(std::int32_t n);

// `windowed` = `source` with both parts of sample (row i, column j)
// multiplied by the float product w(i) * w(j), that product formed first.
// Precondition: both grids are weights.size() square; allocates nothing.
void apply_hann_window(const ComplexGrid& source, const std::vector<float>& weights,
                       ComplexGrid& windowed);
