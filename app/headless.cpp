/*
 * Starts the app without a window, in the program's own start-up order, stopping at the first
 * failed load and returning its message.
 */
#include "app/headless.hpp"

#include "display/sheet_bmp.hpp"
#include "inputs/picture_sheets.hpp"

std::string start_headless(AppState& app, bool condensed, TickSource ticks) {
    start_grids_and_catalogue(app);
    choose_layout(app, condensed ? kCondensedLayoutWidth : kFullLayoutWidth);
    if (std::string error = load_picture_sheets(app.tests); !error.empty()) {
        return error;
    }
    if (std::string error = load_bmp(app.font, kFontFile, kFontCellSize, check_font_surface);
        !error.empty()) {
        return error;
    }
    // Runs after choose_layout, since the buffer's width is the chosen layout's.
    init_canvas_buffer(app.canvas, app.layout_width);
    start_overlay(app, ticks);
    return {};
}
