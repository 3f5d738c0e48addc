/*
 * Passes the grid and byte pointer unchanged to fill_real_from_bytes_lanes.
 */
#include "inputs/picture_fill.hpp"

#include "inputs/pattern_kernels.hpp"

void fill_real_from_bytes(ComplexGrid& grid, const std::uint8_t* bytes) {
    fill_real_from_bytes_lanes(grid, bytes);
}
