/*
 * Prepares and clears the canvas: init_canvas_buffer allocates a FrameBuffer and fills it dark
 * red, canvas_without_window wraps that, draw_panel_frame draws a one-pixel outline, and
 * clear_canvas_around_panels blacks out everything except the panel squares, which the caller must
 * then draw.
 */
#include "display/canvas.hpp"

#include <cassert>
#include <cstring>

#include "base/frame_buffer.hpp"

void init_canvas_buffer(Canvas& canvas, int width) {
    assert(width > 0);
    canvas.width = width;
    canvas.height = kCanvasHeight;
    // The product is taken in size_t, so it cannot overflow int; width 1024 gives 1024 * 800 * 3 =
    // 2,457,600 bytes.
    const std::size_t bytes = static_cast<std::size_t>(width) * kCanvasHeight * 3;
    canvas.buffer = FrameBuffer(bytes);
    // pixels points into buffer, so it must be set again whenever buffer is replaced.
    canvas.pixels = static_cast<std::uint8_t*>(canvas.buffer.data);
    for (std::size_t i = 0; i < bytes; i += 3) {
        canvas.pixels[i] = 50;
        canvas.pixels[i + 1] = 0;
        canvas.pixels[i + 2] = 0;
    }
}

Canvas canvas_without_window(int width) {
    Canvas canvas;
    init_canvas_buffer(canvas, width);
    return canvas;
}

void draw_panel_frame(Canvas& canvas, int x, const RgbColor& colour) {
    constexpr int kTop = kPanelTop - 1;
    // 515 pixels from first to last: the panel, and a free line on either
    // side at the bottom and the right.
    constexpr int kLast = kPanelSide + 2;
    assert(x >= 0 && x + kLast < canvas.width && canvas.height > kTop + kLast);
    for (int k = 0; k <= kLast; ++k) {
        put_colour(canvas, x + k, kTop, colour);
        put_colour(canvas, x + k, kTop + kLast, colour);
        put_colour(canvas, x, kTop + k, colour);
        put_colour(canvas, x + kLast, kTop + k, colour);
    }
}

void clear_canvas_around_panels(Canvas& canvas, const int* panel_x, int count) {
    const std::size_t row_bytes = 3 * static_cast<std::size_t>(canvas.width);
    std::memset(canvas.pixels, 0, row_bytes * kPanelTop);
    for (int y = kPanelTop; y < kPanelTop + kPanelSide; ++y) {
        int x = 0;
        for (int k = 0; k < count; ++k) {
            assert(panel_x[k] >= x && panel_x[k] + kPanelSide <= canvas.width);
            // Clears the gap between the previous panel's right edge and this panel; panels at 1
            // and 517 clear 1 pixel, then 4 pixels (513 to 516).
            std::memset(canvas.pixels + pixel_offset(canvas, x, y), 0,
                        3 * static_cast<std::size_t>(panel_x[k] - x));
            x = panel_x[k] + kPanelSide;
        }
        std::memset(canvas.pixels + pixel_offset(canvas, x, y), 0,
                    3 * static_cast<std::size_t>(canvas.width - x));
    }
    // Clears the rows below the panels, from row 533 to the last row.
    std::memset(canvas.pixels + pixel_offset(canvas, 0, kPanelTop + kPanelSide), 0,
                row_bytes * static_cast<std::size_t>(canvas.height - kPanelTop - kPanelSide));
}
