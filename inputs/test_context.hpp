// What the tests read besides the phase and the grid, and the form of a
// test's generator.
#pragma once

#include "display/tile_sheet.hpp"
#include "inputs/pattern_kernels.hpp"
#include "spectrum/complex_grid.hpp"

// The three pictures' sheets (each 512 x 512 greys in rows of 512 bytes,
// filled at start-up from their files or by put_picture) and the tables
// "Thingie" is computed from (made at start-up for the working grid's size).
// The program's state holds one for the whole run and releases it with
// itself; tools and tests make their own. Nothing of it is program-wide.
struct TestContext {
    TileSheet ostrel;
    TileSheet sierpinsky;
    TileSheet vhs;
    ThingieTables thingie;
};

// A test: fills the grid for the animation phase, reading nothing but the
// phase and `context`, and keeping nothing between calls. Every generator
// leaves every imaginary part 0 and overwrites what an earlier test left (it
// writes every sample or clears first).
using TestGenerator = void (*)(float phase, ComplexGrid& grid, const TestContext& context);
