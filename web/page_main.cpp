// The page's entry: the WebAssembly module's functions, which the page's
// script (web/zarvo.js) calls. The frame is composed by the program's own
// code (compose_frame over AppState); the page brings the keys, the clock,
// the user's picture and the presentation. A state named in the page's
// address is a frame request (app/frame_request.hpp), read and composed
// here as zarvo-render reads and composes its command line. The four
// sheets are those the program reads, decoded at build time
// (web/page_sheets.hpp).
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/app_state.hpp"
#include "app/compose_frame.hpp"
#include "app/constant_list.hpp"
#include "app/frame_layout.hpp"
#include "app/frame_request.hpp"
#include "app/ticks.hpp"
#include "inputs/catalogue.hpp"
#include "inputs/grey_sheet.hpp"
#include "inputs/images.hpp"
#include "web/page_sheets.hpp"

namespace {

// Everything the page keeps between calls: the entry's state, as `main`
// keeps it in a local, the request its address names, and the clocks.
struct Page {
    AppState app;
    FrameRequest request;       // the address's state
    bool from_request = false;  // the app was started from `request`
    FixedClock fixed;           // the request's clock
    std::uint32_t live_ms = 0;  // the page's own clock, set before each frame
    std::string message;        // the last call's error, for zarvo_message
    // The user's picture: its sheet of greys (empty until one is held), the
    // next one on its way in, and the picture test whose sheet it is in
    // now (-1: none; that test's own sheet is put back when it goes).
    std::vector<std::uint8_t> user_sheet;
    std::vector<std::uint8_t> incoming;
    int user_in = -1;
    // A part of the canvas widened to RGBA for a 2-D canvas (zarvo_canvas_rgba).
    std::vector<std::uint8_t> shown_rgba;
};

// The page's one state; the module's functions are its only way in.
std::unique_ptr<Page> page;

std::uint32_t read_live_clock(void* context) {
    return static_cast<Page*>(context)->live_ms;
}

void take_sheet(TileSheet& sheet, const PageSheet& from) {
    sheet.width = from.width;
    sheet.height = from.height;
    sheet.pitch = from.pitch;
    sheet.pixels.assign(from.bytes, from.bytes + from.size);
    sheet.cell_width = from.cell_size;
    sheet.cell_height = from.cell_size;
    sheet.cells_per_row = from.width / from.cell_size;
}

// The start-up of the program in its order, without a window: grids and
// catalogue, the layout, the four sheets (a picture sheet that holds a
// user's picture keeps it), the dark-red canvas and the overlay with
// `ticks` as the clock.
void start(AppState& app, bool condensed, TickSource ticks) {
    start_grids_and_catalogue(app);
    choose_layout(app, condensed ? kCondensedLayoutWidth : kFullLayoutWidth);
    for (std::size_t k = 0; k < std::size(kPictureFiles); ++k) {
        TileSheet& sheet = app.tests.*kPictureFiles[k].sheet;
        if (sheet.pixels.empty()) {
            take_sheet(sheet, kPageSheets[k]);
        }
    }
    take_sheet(app.font, kPageSheets[std::size(kPictureFiles)]);
    init_canvas_buffer(app.canvas, app.layout_width);
    start_overlay(app, ticks);
}

// A fresh page that keeps the pictures of the one before and the user's
// picture, where it is.
void renew_page() {
    auto next = std::make_unique<Page>();
    if (page != nullptr) {
        next->request = std::move(page->request);
    }
    std::unique_ptr<Page> before = std::move(page);
    page = std::move(next);
    if (before != nullptr) {
        page->app.tests = std::move(before->app.tests);
        page->user_sheet = std::move(before->user_sheet);
        page->user_in = before->user_in;
    }
}

// Gives the picture test that holds the user's picture its own sheet back.
void put_own_sheet_back() {
    if (page->user_in < 0) {
        return;
    }
    TileSheet TestContext::*const sheet = kCatalogue[page->user_in].sheet;
    for (std::size_t k = 0; k < std::size(kPictureFiles); ++k) {
        if (kPictureFiles[k].sheet == sheet) {
            take_sheet(page->app.tests.*sheet, kPageSheets[k]);
        }
    }
    page->user_in = -1;
}

// Puts the user's picture into picture test `test`'s sheet, in place of
// the sheet it was in before.
void put_user_picture(int test) {
    put_own_sheet_back();
    put_picture(page->app.tests.*kCatalogue[test].sheet, page->user_sheet);
    page->user_in = test;
}

}  // namespace

extern "C" {

// The program's constants, one "name value" a line (app/constant_list.hpp).
EMSCRIPTEN_KEEPALIVE const char* zarvo_constants() {
    static const std::string list = list_constants();
    return list.c_str();
}

// The frame request's fields (app/frame_request.hpp), one a line, from which
// the page makes its controls: name, kind (number, choice, flag, keys), low,
// high, default and label, separated by tabs, then the choices (a choice's
// values, or the key names of key presses) separated by spaces.
EMSCRIPTEN_KEEPALIVE const char* zarvo_request_fields() {
    static const std::string list = [] {
        static constexpr const char* kKindNames[] = {"number", "choice", "flag", "keys", "cutoffs"};
        std::string text;
        for (const RequestField& field : kRequestFields) {
            text += std::string(field.name) + '\t' + kKindNames[static_cast<int>(field.kind)] +
                    '\t' + std::to_string(field.low) + '\t' + std::to_string(field.high) + '\t' +
                    std::to_string(field.fallback) + '\t' + field.label + '\t';
            for (int k = 0; k < field.choice_count; ++k) {
                text += (k > 0 ? " " : "") + std::string(field.choices[k]);
            }
            text += '\n';
        }
        return text;
    }();
    return list.c_str();
}

// Test `entry`'s menu label, zero-terminated (the catalogue's own).
EMSCRIPTEN_KEEPALIVE const char* zarvo_test_label(int entry) {
    return entry >= 0 && entry < kTestCount ? kCatalogue[entry].label : "";
}

// The message of the last call that failed.
EMSCRIPTEN_KEEPALIVE const char* zarvo_message() {
    return page != nullptr ? page->message.c_str() : "";
}

// Reads the address's query string as a frame request. Returns 1 when it
// names a request's field, 0 when it names none (the live page), -1 for a
// bad value (zarvo_message says which).
EMSCRIPTEN_KEEPALIVE int zarvo_parse_request(const char* query) {
    if (page == nullptr) {
        page = std::make_unique<Page>();
    }
    FrameRequest request;
    bool named = false;
    page->message = parse_request_query(query, request, named);
    if (!page->message.empty()) {
        return -1;
    }
    page->request = std::move(request);
    return named ? 1 : 0;
}

// Starts the request's state: its layout, its fixed clock, its selection,
// panel and first frame. No frame is composed yet.
EMSCRIPTEN_KEEPALIVE void zarvo_start_request() {
    renew_page();
    page->from_request = true;
    const FrameRequest& request = page->request;
    page->fixed = FixedClock{0, static_cast<std::uint32_t>(request.ms_per_frame)};
    start(page->app, request.condensed, fixed_ticks(page->fixed));
    apply_request(page->app, request);
}

// Composes the request's frames, each with its poll, from its start.
EMSCRIPTEN_KEEPALIVE void zarvo_compose_request() {
    zarvo_start_request();
    compose_request(page->app, page->request);
}

// Starts the live page: the layout (condensed when `condensed` is non-zero)
// and the page's clock, handed to each zarvo_frame.
EMSCRIPTEN_KEEPALIVE void zarvo_start_live(int condensed) {
    renew_page();
    page->from_request = false;
    start(page->app, condensed != 0, TickSource{read_live_clock, page.get()});
}

// A key of the next frame's poll, by its name in a request ("Up", "Down",
// "Space"). Returns 0, or -1 for a name that is no key.
EMSCRIPTEN_KEEPALIVE int zarvo_press(const char* name) {
    for (std::size_t k = 0; k < std::size(kKeyNames); ++k) {
        if (std::string(name) == kKeyNames[k]) {
            press_key(page->app.input, static_cast<Key>(k));
            return 0;
        }
    }
    return -1;
}

// One frame with the keys pressed since the last one, the page's clock in
// milliseconds (ignored by a request's fixed clock); the canvas holds it
// afterwards and the next poll starts empty.
// A frame whose keys move the selection away from the user's picture puts
// its test's own sheet back (the frame itself shows the next test).
EMSCRIPTEN_KEEPALIVE void zarvo_frame(double now_ms) {
    page->live_ms = static_cast<std::uint32_t>(static_cast<std::uint64_t>(now_ms));
    const int before = page->app.selection;
    compose_frame(page->app);
    begin_poll(page->app.input);
    if (page->app.selection != before) {
        put_own_sheet_back();
    }
}

// A choice of test (a tap on its menu label, the page's chooser): that
// test, with its own sheet, is shown from the next frame on.
EMSCRIPTEN_KEEPALIVE void zarvo_select(int selection) {
    if (selection >= 0 && selection < kTestCount) {
        put_own_sheet_back();
        page->app.selection = selection;
    }
}

// Where the page's taps land (app/frame_layout.hpp): the test whose menu
// row holds canvas pixel (x, y), or -1; whether (x, y) lies on the
// condensed layout's spectrum panel.
EMSCRIPTEN_KEEPALIVE int zarvo_menu_entry_at(int x, int y) {
    return menu_entry_at(x, y);
}
EMSCRIPTEN_KEEPALIVE int zarvo_on_condensed_spectrum(int x, int y) {
    return on_condensed_spectrum(x, y) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE std::uint8_t* zarvo_canvas_pixels() {
    return page->app.canvas.pixels;
}
// The canvas's `width` x `height` pixels from (x, y), which must lie within
// it, as opaque RGBA bytes (4 a pixel, rows packed): what a 2-D canvas's
// ImageData holds. Returns the bytes, kept by the module until the next
// call; the buffer grows only for a larger part, so that frames allocate
// nothing.
EMSCRIPTEN_KEEPALIVE std::uint8_t* zarvo_canvas_rgba(int x, int y, int width, int height) {
    const Canvas& canvas = page->app.canvas;
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    if (page->shown_rgba.size() < bytes) {
        page->shown_rgba.resize(bytes);
    }
    std::uint8_t* out = page->shown_rgba.data();
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* in =
            canvas.pixels + (static_cast<std::size_t>(y + row) * canvas.width + x) * 3;
        for (int k = 0; k < width; ++k, in += 3, out += 4) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = 255;
        }
    }
    return page->shown_rgba.data();
}

EMSCRIPTEN_KEEPALIVE int zarvo_canvas_width() {
    return page->app.canvas.width;
}
EMSCRIPTEN_KEEPALIVE int zarvo_canvas_height() {
    return page->app.canvas.height;
}
EMSCRIPTEN_KEEPALIVE int zarvo_selection() {
    return page->app.selection;
}
EMSCRIPTEN_KEEPALIVE int zarvo_show_magnitude() {
    return page->app.show_magnitude ? 1 : 0;
}

// The picture test a user's picture takes the place of now: in a request's
// state the one it selects, which must be a picture test (else -1, with
// the message zarvo-render gives); live, the selected test when it is a
// picture test, else the first picture test.
EMSCRIPTEN_KEEPALIVE int zarvo_picture_target() {
    if (page->from_request) {
        if (!is_picture_test(page->request.select)) {
            page->message =
                "--picture takes the place of a picture test: --select " + picture_test_numbers();
            return -1;
        }
        return page->request.select;
    }
    return is_picture_test(page->app.selection) ? page->app.selection : first_picture_test();
}

// The user's picture, as the picture worker hands it over: write its
// kSheetSide x kSheetSide greys (row-major) at zarvo_user_sheet_begin(),
// then call zarvo_user_sheet_end(). The page holds it from then on, beside
// the ten tests; a picture already shown gives way to it at once.
EMSCRIPTEN_KEEPALIVE std::uint8_t* zarvo_user_sheet_begin() {
    page->incoming.assign(static_cast<std::size_t>(kSheetSide) * kSheetSide, 0);
    return page->incoming.data();
}
EMSCRIPTEN_KEEPALIVE void zarvo_user_sheet_end() {
    page->user_sheet = std::move(page->incoming);
    page->incoming = {};
    if (page->user_in >= 0) {
        put_user_picture(page->user_in);
    }
}

// 1 once the page holds a user's picture, else 0.
EMSCRIPTEN_KEEPALIVE int zarvo_has_user_picture() {
    return page->user_sheet.empty() ? 0 : 1;
}

// Shows the user's picture in the place of picture test
// zarvo_picture_target() (live, that test is selected; in a request's
// state the request's frames show it, as zarvo-render --picture does).
// Returns that test, or -1 with zarvo_picture_target's message, or -1
// when no picture is held.
EMSCRIPTEN_KEEPALIVE int zarvo_select_user_picture() {
    if (page->user_sheet.empty()) {
        page->message = "no picture of the user's is held";
        return -1;
    }
    const int target = zarvo_picture_target();
    if (target < 0) {
        return -1;
    }
    put_user_picture(target);
    if (!page->from_request) {
        page->app.selection = target;
    }
    return target;
}

// 1 while the input shown is the user's picture, else 0.
EMSCRIPTEN_KEEPALIVE int zarvo_showing_user_picture() {
    if (page->user_in < 0) {
        return 0;
    }
    return page->from_request || page->app.selection == page->user_in ? 1 : 0;
}

}  // extern "C"
