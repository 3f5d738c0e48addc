/*
 * Checks each panel operation's preconditions with asserts, then hands the drawing to the lane
 * kernels (the draw_*_lanes calls). draw_panel and draw_panels pick an operation from a
 * PanelStyle. draw_panels draws a shifted magnitude followed by a phase panel in one fused sweep;
 * any other pair gets the grid's largest magnitude found at most once, shared by both panels, and
 * is drawn in order.
 */
#include "display/panels.hpp"

#include <cassert>
#include <cmath>
#include <cstdint>

#include "display/explore_panels.hpp"
#include "display/panel_kernels.hpp"

void draw_magnitude(const ComplexGrid& grid, RgbColor& pen, Canvas& canvas, int x, bool shifted,
                    float gain) {
    // The kernels do not clip, so every pixel must land inside the canvas: columns x to x + width
    // - 1 and rows from kPanelTop down for grid.height rows.
    assert(x >= 0 && x + grid.width <= canvas.width &&
           panel_pixels::kPanelTop + grid.height <= canvas.height);
    draw_magnitude_lanes(grid, pen, canvas, x, shifted, gain);
}

void draw_phase(const ComplexGrid& grid, RgbColor& pen, Canvas& canvas, int x) {
    assert(x >= 0 && x + grid.width <= canvas.width &&
           panel_pixels::kPanelTop + grid.height <= canvas.height);
    draw_phase_lanes(grid, pen, canvas, x);
}

void draw_magnitude_and_phase(const ComplexGrid& grid, RgbColor& pen, Canvas& canvas,
                              int x_magnitude, int x_phase, float gain) {
    assert(x_magnitude >= 0 && x_magnitude + grid.width <= canvas.width && x_phase >= 0 &&
           x_phase + grid.width <= canvas.width &&
           panel_pixels::kPanelTop + grid.height <= canvas.height);
    // The two column ranges must be disjoint. With width 64 and the magnitude panel at 0, a phase
    // panel at 64 passes and one at 63 fails.
    assert(x_magnitude + grid.width <= x_phase || x_phase + grid.width <= x_magnitude);
    draw_magnitude_and_phase_lanes(grid, pen, canvas, x_magnitude, x_phase, gain);
}

namespace {

// Whether a panel drawn in `style` is normalised to the grid's largest
// magnitude, which it is then handed.
bool reads_largest(const PanelStyle& style) {
    return style.shows == PanelShows::kLogMagnitude || style.shows == PanelShows::kColourPhase;
}

// draw_panel with the grid's largest magnitude already found (read only
// where reads_largest(style)).
void draw_styled(const ComplexGrid& grid, RgbColor& pen, Canvas& canvas, int x,
                 const PanelStyle& style, float largest) {
    switch (style.shows) {
        case PanelShows::kPhase:
            // draw_phase takes no shifted flag and always swaps the quadrants, so an unshifted
            // phase style has no way to be honoured.
            assert(style.shifted);
            draw_phase(grid, pen, canvas, x);
            break;
        case PanelShows::kMagnitude:
            draw_magnitude(grid, pen, canvas, x, style.shifted, style.gain);
            break;
        case PanelShows::kLogMagnitude:
            draw_log_magnitude(grid, largest, style.range_db, canvas, x);
            break;
        case PanelShows::kColourPhase:
            draw_colour_phase(grid, largest, style.range_db, canvas, x);
            break;
    }
}

}  // namespace

void draw_panel(const ComplexGrid& grid, RgbColor& pen, Canvas& canvas, int x,
                const PanelStyle& style) {
    // The grid is searched only when the style reads the largest magnitude; otherwise the 0 passed
    // here is never read.
    draw_styled(grid, pen, canvas, x, style, reads_largest(style) ? largest_magnitude(grid) : 0.0f);
}

void draw_panels(const ComplexGrid& grid, RgbColor& pen, Canvas& canvas, int x_first,
                 const PanelStyle& first, int x_second, const PanelStyle& second) {
    // The fused path keeps this order, magnitude then phase, so its pixels and final pen match two
    // separate calls.
    if (first.shows == PanelShows::kMagnitude && first.shifted &&
        second.shows == PanelShows::kPhase) {
        draw_magnitude_and_phase(grid, pen, canvas, x_first, x_second, first.gain);
        return;
    }
    // A log magnitude beside a colour phase: one search of the grid for both.
    const float largest =
        reads_largest(first) || reads_largest(second) ? largest_magnitude(grid) : 0.0f;
    // First, then second, so the pen ends holding the grey of the second panel's last pixel.
    draw_styled(grid, pen, canvas, x_first, first, largest);
    draw_styled(grid, pen, canvas, x_second, second, largest);
}
