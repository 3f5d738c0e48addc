// The canvas buffer and the panel frame, checked against a plain model.
#include <gtest/gtest.h>

#include <vector>

#include "display/canvas.hpp"

namespace {

// Every new canvas is 800 rows tall at the width asked, and every pixel starts as (50, 0, 0); both
// widths are checked so that no row length is built in.
TEST(Canvas, BufferIsDarkRedWithPackedRows) {
    for (const int width : {1640, 1100}) {
        const Canvas c = canvas_without_window(width);
        EXPECT_EQ(c.width, width);
        EXPECT_EQ(c.height, 800);
        for (int i = 0; i < width * 800; ++i) {
            ASSERT_EQ(c.pixels[3 * i], 50);
            ASSERT_EQ(c.pixels[3 * i + 1], 0);
            ASSERT_EQ(c.pixels[3 * i + 2], 0);
        }
        // Pixel (x, y) at 3 * (y * width + x): the bottom-right pixel ends the buffer.
        EXPECT_EQ(pixel_offset(c, 0, 0), 0u);
        EXPECT_EQ(pixel_offset(c, 1, 0), 3u);
        EXPECT_EQ(pixel_offset(c, 0, 1), static_cast<std::size_t>(3 * width));
        // For width 1100, the last pixel (1099, 799) sits at 3 * 879999 = 2639997, and adding 3
        // gives 1100 * 800 * 3, so the rows are packed with no padding.
        EXPECT_EQ(pixel_offset(c, width - 1, 799) + 3, static_cast<std::size_t>(width) * 2400);
    }
}

TEST(Canvas, PutColourStoresLowEightBits) {
    Canvas canvas = canvas_without_window(1100);
    // Only the low byte of each channel is kept: 273 becomes 17, and -63 becomes 193 (256 - 63).
    put_colour(canvas, 7, 3, RgbColor{256 + 17, -63, 255});
    const std::uint8_t* p = canvas.pixels + 3 * (3 * 1100 + 7);
    EXPECT_EQ(p[0], 17);
    EXPECT_EQ(p[1], 193);
    EXPECT_EQ(p[2], 255);
}

// The frame is a 515-pixel square outline from (x, 20) to (x + 514, 534), edges included. Every
// pixel off those four lines stays dark red, and the pen's 263 and -1 are stored as 7 and 255.
TEST(PanelFrame, SetsExactlyTheFourLines) {
    for (const int x : {20, 554, 1088}) {
        Canvas c = canvas_without_window(1640);
        draw_panel_frame(c, x, RgbColor{255, 256 + 7, -1});
        for (int y = 0; y < 800; ++y) {
            for (int px = 0; px < 1640; ++px) {
                const bool on_row = (y == 20 || y == 534) && px >= x && px <= x + 514;
                const bool on_col = (px == x || px == x + 514) && y >= 20 && y <= 534;
                const std::uint8_t* p = c.pixels + 3 * (y * 1640 + px);
                if (on_row || on_col) {
                    ASSERT_EQ(p[0], 255) << x << " " << px << "," << y;
                    ASSERT_EQ(p[1], 7);
                    ASSERT_EQ(p[2], 255);
                } else {
                    ASSERT_EQ(p[0], 50) << x << " " << px << "," << y;
                    ASSERT_EQ(p[1], 0);
                    ASSERT_EQ(p[2], 0);
                }
            }
        }
    }
}

TEST(ClearAroundPanels, LeavesThePanelsAndBlackensTheRest) {
    // Panels flush with either edge, two touching, and none at all.
    struct Case {
        int width;
        std::vector<int> panels;
    };
    // The cases cover panels touching both edges of a 1024 canvas, a single panel, and an empty
    // list. With the empty list, the whole canvas must turn black.
    for (const Case& c : {Case{1100, {21, 555}}, Case{1640, {21, 555, 1089}}, Case{1024, {0, 512}},
                          Case{600, {88}}, Case{600, {}}}) {
        Canvas canvas = canvas_without_window(c.width);
        clear_canvas_around_panels(canvas, c.panels.data(), static_cast<int>(c.panels.size()));
        for (int y = 0; y < 800; ++y) {
            for (int x = 0; x < c.width; ++x) {
                bool on_panel = false;
                for (int left : c.panels) {
                    // A panel keeps columns [left, left + 512) and rows [21, 533) dark red, so it
                    // is a 512 x 512 square.
                    on_panel = on_panel || (x >= left && x < left + 512 && y >= 21 && y < 533);
                }
                const std::uint8_t* p = canvas.pixels + 3 * (y * c.width + x);
                ASSERT_EQ(p[0], on_panel ? 50 : 0) << c.width << ": " << x << "," << y;
                ASSERT_EQ(p[1], 0);
                ASSERT_EQ(p[2], 0);
            }
        }
    }
}

}  // namespace
