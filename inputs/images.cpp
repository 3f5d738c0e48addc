/*
 * Fills a grid's real parts from one of the context's picture sheets, with one generator per sheet
 * that ignores the phase. A caller's greys can also be installed as a single-cell 512 x 512 sheet.
 */
#include "inputs/images.hpp"

#include <cassert>
#include <cstddef>
#include <utility>

#include "inputs/picture_fill.hpp"

void fill_from_sheet(ComplexGrid& grid, const TileSheet& sheet) {
    // The sheet's rows must be as wide as the grid's and hold at least its samples, because the
    // fill reads grid.size() bytes straight from the pixels.
    assert(sheet.pitch == grid.width && sheet.height == grid.height &&
           sheet.pixels.size() >= static_cast<std::size_t>(grid.size()));
    fill_real_from_bytes(grid, sheet.pixels.data());
}

void gen_ostrel_image(float /*phase*/, ComplexGrid& grid, const TestContext& context) {
    fill_from_sheet(grid, context.ostrel);
}

void gen_sierpinsky_image(float /*phase*/, ComplexGrid& grid, const TestContext& context) {
    fill_from_sheet(grid, context.sierpinsky);
}

void gen_vhs_image(float /*phase*/, ComplexGrid& grid, const TestContext& context) {
    fill_from_sheet(grid, context.vhs);
}

void put_picture(TileSheet& sheet, std::vector<std::uint8_t> greys) {
    assert(greys.size() == static_cast<std::size_t>(kSheetSide) * kSheetSide);
    sheet.width = kSheetSide;
    sheet.height = kSheetSide;
    sheet.pitch = kSheetSide;
    sheet.pixels = std::move(greys);
    sheet.cell_width = kSheetSide;
    sheet.cell_height = kSheetSide;
    sheet.cells_per_row = 1;
}
