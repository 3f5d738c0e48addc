// A mask of the spectrum from a file: a grey PNG (colour type grey, 1 to 16
// bits a sample, interlaced or not) of exactly side x side pixels, in the
// centred layout of the magnitude panel, each weight the grey over the
// largest grey of its bit depth (v / (2^depth - 1), in float).
#pragma once

#include <string>
#include <vector>

// Reads the mask at `path` into `weights` (side * side, row-major). Returns
// an empty string, or what was wrong, naming the file: "FILE: cannot open:
// ...", "FILE: expected a regular file, found ...", "FILE: not a PNG image",
// "FILE: expected a grey PNG of S x S pixels, found ..." or "FILE: cannot
// decode: ..." with libpng's reason. `weights` is left as it was on failure.
[[nodiscard]] std::string read_mask_png(const std::string& path, int side,
                                        std::vector<float>& weights);
