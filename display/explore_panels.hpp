// The explore view's panels, one canvas pixel per sample, panel pixel
// (row i, column j) at canvas (x + j, 21 + i) as the other panels
// (display/panels.hpp). Spectrum panels are centred: grid sample (0, 0) at
// panel (N/2, N/2). None of them writes through a pen.
//
// Single precision in the order written; the library functions run in
// double on arguments widened from float, rounded to float at once. A grey
// truncates; a colour channel rounds half up. NaN gives 0 throughout.
#pragma once

#include <cstdint>
#include <vector>

#include "display/canvas.hpp"
#include "spectrum/complex_grid.hpp"

// The magnitude and angle of one sample as the magnitude and phase panels
// compute them: (float)sqrt((double)(re*re + im*im)) and
// (float)atan2((double)im, (double)re).
float sample_magnitude(const Complex& sample);
float sample_angle(const Complex& sample);

// An angle in radians as degrees: a * 57.29578f.
float angle_degrees(float radians);

// The largest sample_magnitude of the grid; NaN never becomes it, and a
// grid of NaNs (or none) gives -1.
float largest_magnitude(const ComplexGrid& grid);

// The log grey of magnitude m under the largest magnitude `largest` and a
// range of `range_db` decibels:
//   0 where m = 0, else clamp(trunc(255 * (1 + 20 log10(m / largest) / range_db)), 0, 255),
// with m / largest in float, its log10 in double rounded to float, then
// 20 * l, / range_db, 1 + and 255 * in float.
int log_grey(float m, float largest, float range_db);

// log_grey as the sample's square sum s = re*re + im*im (float) gives it,
// m = (float)sqrt((double)s), through a table: every step of log_grey
// rises or stays as m does, so the grey of s is the number of levels whose
// least square sum lies at or below s. The table is worked out from
// log_grey itself, by bisection over the floats, once per frame. A largest
// magnitude that is not finite and above 0 leaves the table empty and
// log_grey runs per sample.
struct LogGreyLevels {
    float largest = 0.0f;
    float range_db = 0.0f;
    bool exact = false;       // the table holds
    float squares[255] = {};  // squares[g - 1]: the least s of grey g or more
};
LogGreyLevels log_grey_levels(float largest, float range_db);
int log_grey_of_square(const LogGreyLevels& levels, float square);

// The colour of a sample of angle `radians` whose log grey is `grey`: hue
// the angle in degrees mapped to [0, 360), saturation 1, value grey / 255,
// by the HSV sextants (i = floor(h / 60) mod 6, f = h / 60 - floor(h / 60);
// p = V(1 - S), q = V(1 - fS), t = V(1 - (1 - f)S)), each channel
// 255 * its value rounded half up.
RgbColor phase_colour(float radians, int grey);

// The log magnitude panel of `spectrum`, whose largest magnitude is
// `largest`.
void draw_log_magnitude(const ComplexGrid& spectrum, float largest, float range_db, Canvas& canvas,
                        int x);

// The colour phase panel: each sample in phase_colour of its angle and its
// log grey.
void draw_colour_phase(const ComplexGrid& spectrum, float largest, float range_db, Canvas& canvas,
                       int x);

// The reconstruction panel from `inverse`, the unnormalised inverse
// transform (ComplexGrid::inverse_transform_2d_of): g = inverse * (1 / N^2)
// (a power of two, exact), drawn as the input panel draws its magnitudes,
// trunc((|Re g| * scale) * 255) at most 255, not shifted, with
// scale = 1 / input_largest (1 when that is not above 0): the input
// panel's own normalisation, so that an all-pass redraws the input panel.
void draw_reconstruction(const ComplexGrid& inverse, float input_largest, Canvas& canvas, int x);

// The N x N centred mask as greys, trunc(255 * weight).
void draw_mask(const std::vector<float>& mask, std::int32_t n, Canvas& canvas, int x);
