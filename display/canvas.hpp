// The canvas: the 24-bit pixel buffer in main memory that every frame is
// drawn into. It knows nothing of a window: the presenter
// (display/presenter.hpp) shows it, zarvo-render writes it to a file, the
// page hands it to WebGL.
//
// Pixel layout: row-major, rows packed (a row is exactly 3 * width bytes),
// row 0 at the top, column 0 at the left. Pixel (x, y) is the three bytes at
// pixels + 3 * (y * width + x): red, green, blue. That is also the order the
// buffer is handed to OpenGL (GL_RGB, GL_UNSIGNED_BYTE). Every drawing
// routine writes bytes by this formula; there is no put-pixel call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/frame_buffer.hpp"

// A draw colour; whoever writes it into the canvas stores the low eight bits
// of each field, in the order r, g, b.
struct RgbColor {
    std::int32_t r;
    std::int32_t g;
    std::int32_t b;
};

struct Canvas {
    std::uint8_t* pixels = nullptr;  // width * height * 3 bytes, in `buffer`
    int width = 0;
    int height = 0;
    FrameBuffer buffer;  // owns `pixels`: a canvas releases its buffer itself
};

// Sizes (`width` x 800), a buffer of width * 2400 bytes, every pixel dark red
// (50, 0, 0): what the window shows until the first frame is presented. The
// buffer is a frame buffer (see base/frame_buffer.hpp), owned by the canvas;
// a buffer it had before is released.
void init_canvas_buffer(Canvas& canvas, int width);

// A canvas of `width` x 800 pixels, as init_canvas_buffer makes it.
Canvas canvas_without_window(int width);

// Byte offset of pixel (x, y).
inline std::size_t pixel_offset(const Canvas& canvas, int x, int y) {
    return 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.width) +
                static_cast<std::size_t>(x));
}

// Writes the low eight bits of r, g, b into pixel (x, y). No clipping.
inline void put_colour(Canvas& canvas, int x, int y, const RgbColor& colour) {
    std::uint8_t* p = canvas.pixels + pixel_offset(canvas, x, y);
    p[0] = static_cast<std::uint8_t>(colour.r);
    p[1] = static_cast<std::uint8_t>(colour.g);
    p[2] = static_cast<std::uint8_t>(colour.b);
}

// Every canvas is kCanvasHeight rows high, whatever its width; the window
// that shows it opens with its top-left corner at (kWindowX, kWindowY).
constexpr int kCanvasHeight = 800;
constexpr int kWindowX = 10;
constexpr int kWindowY = 28;

// Every panel is kPanelSide pixels square with its top row at kPanelTop; the
// panels differ only in their left column.
constexpr int kPanelSide = 512;
constexpr int kPanelTop = 21;

// The one-pixel frame round the panel whose left column is x + 1: rows
// kPanelTop - 1 and kPanelTop + kPanelSide + 1 (20 and 534), columns x and
// x + kPanelSide + 2, 515 x 515 pixels in all (a free line between the panel
// and the frame at the right and the bottom).
// Precondition: x >= 0, x + 514 < width, height > 534 (no clipping).
void draw_panel_frame(Canvas& canvas, int x, const RgbColor& colour);

// Sets every pixel black but those of the `count` panels whose left columns
// are panel_x[0] < panel_x[1] < ...: for a caller that then draws each of
// those panels whole, which leaves the canvas as a clear of every pixel
// would, with 60 % fewer bytes written twice.
// Precondition: each panel lies inside the canvas, apart from the others.
void clear_canvas_around_panels(Canvas& canvas, const int* panel_x, int count);
