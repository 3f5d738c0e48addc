/*
 * Maps a pixel of the centred spectrum panel to its frequency, finds the spectrum sample behind it
 * by undoing the half-size shift, and formats all of it as one line.
 */
#include "explore/probe.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

#include "display/explore_panels.hpp"

ProbeReading probe_reading(const ComplexGrid& spectrum, float largest, int row, int col) {
    const int n = spectrum.width;
    ProbeReading reading;
    reading.row = row;
    reading.col = col;
    reading.u = col - n / 2;
    reading.v = row - n / 2;
    reading.cycles = std::sqrt(static_cast<double>(reading.u) * reading.u +
                               static_cast<double>(reading.v) * reading.v);
    reading.period = static_cast<double>(n) / reading.cycles;
    // Rows grow downward, so v is negated: u = 0, v = -10 (a pixel above the centre) gives 90
    // degrees.
    reading.angle = std::atan2(static_cast<double>(-reading.v), static_cast<double>(reading.u)) *
                    (180.0 / 3.14159265358979323846);
    // With N = 512, panel row 256 (v = 0) reads spectrum row 0, and panel row 0 reads spectrum row
    // 256.
    const int k = (row + n / 2) % n;
    const int l = (col + n / 2) % n;
    const Complex& sample = spectrum.samples[static_cast<std::int64_t>(k) * n + l];
    reading.magnitude = sample_magnitude(sample);
    // A zero sample has no logarithm and no angle, so both get fixed values instead.
    if (reading.magnitude == 0.0f) {
        reading.db = -std::numeric_limits<float>::infinity();
        reading.phase = 0.0f;
    } else {
        // A ratio of 0.1 gives -20 dB.
        const float ratio = reading.magnitude / largest;
        reading.db = 20.0f * static_cast<float>(std::log10(static_cast<double>(ratio)));
        reading.phase = angle_degrees(sample_angle(sample));
    }
    return reading;
}

std::string probe_line(const ProbeReading& r) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "probe row=%d col=%d u=%d v=%d cycles=%.4f period=%.4f angle=%.3f "
                  "magnitude=%.6g db=%.3f phase=%.3f",
                  r.row, r.col, r.u, r.v, r.cycles, r.period, r.angle,
                  static_cast<double>(r.magnitude), static_cast<double>(r.db),
                  static_cast<double>(r.phase));
    return line;
}
