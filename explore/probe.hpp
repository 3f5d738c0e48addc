// The probe: what one pixel of a centred spectrum panel stands for, and the
// filtered spectrum's value there, as one line of text.
#pragma once

#include <string>

#include "spectrum/complex_grid.hpp"

struct ProbeReading {
    int row = 0;  // the panel pixel
    int col = 0;
    int u = 0;  // its frequency, cycles per image: col - N/2 rightward, row - N/2 downward
    int v = 0;
    double cycles = 0.0;     // sqrt(u^2 + v^2), in double
    double period = 0.0;     // N / cycles pixels per cycle; infinite at the centre
    double angle = 0.0;      // atan2(-v, u) in degrees: counter-clockwise on the screen
    float magnitude = 0.0f;  // as the magnitude panel computes it
    float db = 0.0f;         // 20 * (float)log10(magnitude / largest), -inf where magnitude is 0
    float phase = 0.0f;      // the sample's angle in degrees (0 where magnitude is 0)
};

// The reading at panel pixel (row, col) of `spectrum`, N x N, whose largest
// magnitude is `largest`. Precondition: 0 <= row, col < N.
ProbeReading probe_reading(const ComplexGrid& spectrum, float largest, int row, int col);

// "probe row=%d col=%d u=%d v=%d cycles=%.4f period=%.4f angle=%.3f
// magnitude=%.6g db=%.3f phase=%.3f", without a line break.
std::string probe_line(const ProbeReading& reading);
