// Where a frame puts things on the canvas, in canvas pixels (x to the right,
// y down from the top-left corner): the one place the composition, the
// renderer's panel files and the page's taps take them from.
#pragma once

#include "display/canvas.hpp"
#include "display/panels.hpp"
#include "inputs/catalogue.hpp"

// The two layouts: the full one (three panels) on a desktop at least
// kFullLayoutWidth wide, else the condensed one (the input and one spectrum
// panel). The canvas and the window are as wide as the layout.
constexpr int kFullLayoutWidth = 1640;
constexpr int kCondensedLayoutWidth = 1100;
// The window uploads the canvas's rows of 3 * width bytes at OpenGL's
// default unpack alignment of 4: a width that is no multiple of 4 would
// shift every row after the first.
// The explore view's layout: the full one with a fourth panel, the
// reconstruction, to the right of the phase panel.
constexpr int kExploreLayoutWidth = 2156;
static_assert(kFullLayoutWidth % 4 == 0 && kCondensedLayoutWidth % 4 == 0 &&
                  kExploreLayoutWidth % 4 == 0,
              "each layout's rows must be a multiple of 4 bytes");

// The three panels (kPanelSide square, from row kPanelTop) side by side: the
// left columns. The condensed layout shows one spectrum panel, at the
// magnitude panel's place.
constexpr int kInputPanelX = 21;
constexpr int kMagnitudePanelX = 555;
constexpr int kPhasePanelX = 1089;
constexpr int kReconstructionPanelX = 1623;
// A panel's one-pixel frame and its caption sit one pixel outside it.
constexpr int kCaptionY = 8;

// How each panel is drawn: the input's magnitudes as they lie, normalised
// to the largest; the spectrum's with the zero frequency in the middle and
// the gain that lifts its weak parts; its phase on the grey circle.
constexpr float kMagnitudeGain = 60.0f;
inline constexpr PanelStyle kInputPanelStyle = {PanelShows::kMagnitude, false, 1.0f, 0.0f};
inline constexpr PanelStyle kMagnitudePanelStyle = {PanelShows::kMagnitude, true, kMagnitudeGain,
                                                    0.0f};
inline constexpr PanelStyle kPhasePanelStyle = {PanelShows::kPhase, true, 0.0f, 0.0f};

// The rate line: its text kRateTextFromRight pixels left of the canvas's
// right edge at y kRateTextY, over a black shadow one pixel to the right and
// one down. Its glyphs light nothing outside rows 0 to kRateLineBottom of
// the columns from the text's left edge on.
constexpr int kRateTextFromRight = 197;
constexpr int kRateTextY = 1;
constexpr int kRateLineBottom = kRateTextY + kFontCellSize - 1;

// The help line under the panels, and the menu under it: one row of
// kMenuRowHeight pixels per test from kMenuTop, its label kMenuLabelDrop
// below the row's top, the selected one on a white bar.
constexpr int kHelpX = 20;
constexpr int kHelpY = 540;
constexpr int kMenuX = 20;
constexpr int kMenuTop = 557;
constexpr int kMenuRowHeight = 12;
constexpr int kMenuLabelDrop = 3;
constexpr int kMenuBarWidth = 139;
constexpr int kMenuBarHeight = 11;

// The top of test `entry`'s menu row.
constexpr int menu_row_top(int entry) {
    return kMenuTop + kMenuRowHeight * entry;
}

// The test whose menu row holds pixel (x, y), a tap there selecting it; -1
// for a pixel outside the menu.
constexpr int menu_entry_at(int x, int y) {
    if (x < kMenuX || x >= kMenuX + kMenuBarWidth || y < kMenuTop ||
        y >= menu_row_top(kTestCount)) {
        return -1;
    }
    return (y - kMenuTop) / kMenuRowHeight;
}

// Whether pixel (x, y) lies on the spectrum panel of the condensed layout
// or its frame, where a tap switches magnitude and phase.
constexpr bool on_condensed_spectrum(int x, int y) {
    return x >= kMagnitudePanelX - 1 && x <= kMagnitudePanelX + kPanelSide && y >= kPanelTop - 1 &&
           y <= kPanelTop + kPanelSide;
}
