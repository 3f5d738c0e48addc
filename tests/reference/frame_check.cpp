/*
 * Composes one frame in two apps started alike, the product's compose_frame in one and
 * reference::compose_frame in the other, and reports the first difference as one line of text, or
 * "" when they agree. prepare sets each app so that the frame's own step and toggle arrive at the
 * requested test, counter and panel. Differences are looked for in a fixed order: carried state,
 * then the working grid, then the transformed grid, then the canvas.
 */
#include "tests/reference/frame_check.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>

#include "app/compose_frame.hpp"
#include "tests/reference/reference.hpp"
#include "tests/support/same_bits.hpp"

namespace {

// Byte equality is tried first. Only when it fails are the samples walked with same_float, so
// grids whose only differences are between NaNs still count as equal and give "".
std::string compare_grids(const char* name, const ComplexGrid& product, const ComplexGrid& plain) {
    std::ostringstream out;
    if (product.width != plain.width || product.height != plain.height) {
        out << name << ": size " << product.width << "x" << product.height << " vs " << plain.width
            << "x" << plain.height;
        return out.str();
    }
    if (same_bytes(product.samples, plain.samples, static_cast<std::size_t>(product.size()))) {
        return "";
    }
    for (std::int64_t k = 0; k < product.size(); ++k) {
        const Complex a = product.samples[k];
        const Complex b = plain.samples[k];
        if (!same_float(a.re, b.re) || !same_float(a.im, b.im)) {
            // The position is printed as (row, column). For example, with width 512, k = 1000
            // gives (1, 488).
            out << name << ": sample (" << k / product.width << ", " << k % product.width << ") is "
                << std::hexfloat << a.re << " + " << a.im << "i, plain " << b.re << " + " << b.im
                << "i";
            return out.str();
        }
    }
    return "";
}

std::string compare_canvases(const Canvas& product, const Canvas& plain) {
    std::ostringstream out;
    if (product.width != plain.width || product.height != plain.height) {
        out << "canvas size " << product.width << "x" << product.height << " vs " << plain.width
            << "x" << plain.height;
        return out.str();
    }
    // The canvas holds three bytes per pixel with no row padding. For example, with width 1000,
    // byte 3001 is pixel 1000, printed as (0, 1) byte 1, so x comes first here, unlike in the grid
    // messages.
    const std::size_t bytes = static_cast<std::size_t>(product.width) * product.height * 3;
    if (std::memcmp(product.pixels, plain.pixels, bytes) == 0) {
        return "";
    }
    for (std::size_t k = 0; k < bytes; ++k) {
        if (product.pixels[k] != plain.pixels[k]) {
            const std::size_t pixel = k / 3;
            out << "canvas pixel (" << pixel % product.width << ", " << pixel / product.width
                << ") byte " << k % 3 << " is " << int{product.pixels[k]} << ", plain "
                << int{plain.pixels[k]};
            break;
        }
    }
    return out.str();
}

std::string compare_state(const AppState& a, const AppState& b) {
    std::ostringstream out;
    // The scalar state is compared first, and all six fields are printed together so the differing
    // one shows. Floats go through same_float, so a NaN phase or rate in both apps matches.
    if (a.frame_count != b.frame_count || !same_float(a.phase, b.phase) ||
        a.selection != b.selection || a.show_magnitude != b.show_magnitude ||
        !same_float(a.rate, b.rate) || a.last_ticks != b.last_ticks) {
        out << "state: frame " << a.frame_count << "/" << b.frame_count << ", phase " << a.phase
            << "/" << b.phase << ", selection " << a.selection << "/" << b.selection
            << ", show_magnitude " << a.show_magnitude << "/" << b.show_magnitude << ", rate "
            << a.rate << "/" << b.rate << ", ticks " << a.last_ticks << "/" << b.last_ticks;
        return out.str();
    }
    if (a.draw_colour.r != b.draw_colour.r || a.draw_colour.g != b.draw_colour.g ||
        a.draw_colour.b != b.draw_colour.b) {
        out << "pen (" << a.draw_colour.r << ", " << a.draw_colour.g << ", " << a.draw_colour.b
            << ") vs (" << b.draw_colour.r << ", " << b.draw_colour.g << ", " << b.draw_colour.b
            << ")";
        return out.str();
    }
    // Only the first three tint entries are compared.
    for (int c = 0; c < 3; ++c) {
        if (!same_float(a.font.tint[c], b.font.tint[c])) {
            out << "font tint channel " << c << ": " << a.font.tint[c] << " vs " << b.font.tint[c];
            return out.str();
        }
    }
    if (std::strcmp(a.text, b.text) != 0) {
        out << "text \"" << a.text << "\" vs \"" << b.text << "\"";
        return out.str();
    }
    return "";
}

void prepare(AppState& app, int test, int frame, bool show_magnitude) {
    // One below the target, because the frame advances the counter itself. Passing frame 1 starts
    // from 0.
    app.frame_count = frame - 1;
    // One entry before the target, wrapping below zero, so that the step of +1 lands on it. Test 0
    // starts from kTestCount - 1.
    app.selection = test == 0 ? kTestCount - 1 : test - 1;
    // Inverted, so the toggle flips it to the requested position.
    app.show_magnitude = !show_magnitude;
    // All other input fields are cleared, so that no input left over from the previous frame runs
    // again.
    app.input = InputState{};
    app.input.step = 1;
    app.input.toggle = true;
}

}  // namespace

bool FramePair::start(bool condensed) {
    return start_headless(product, condensed, fixed_ticks(product_clock)).empty() &&
           start_headless(plain, condensed, fixed_ticks(plain_clock)).empty();
}

std::string FramePair::compare_frame(int test, int frame, bool show_magnitude,
                                     const reference::PlainGrids* known,
                                     reference::PlainPanels* panels) {
    prepare(product, test, frame, show_magnitude);
    prepare(plain, test, frame, show_magnitude);
    // Whatever the product's frame leaves unwritten shows against the plain
    // frame, whose clear covers the whole canvas.
    std::memset(product.canvas.pixels, 0xA5,
                static_cast<std::size_t>(product.canvas.width) * product.canvas.height * 3);
    ::compose_frame(product);
    reference::compose_frame(plain, known, panels);
    // All four descriptions are built before any is checked. The first non-empty one in this order
    // is returned.
    for (const std::string& difference :
         {compare_state(product, plain), compare_grids("working", product.working, plain.working),
          compare_grids("transformed", product.transformed, plain.transformed),
          compare_canvases(product.canvas, plain.canvas)}) {
        if (!difference.empty()) {
            return difference;
        }
    }
    return "";
}
