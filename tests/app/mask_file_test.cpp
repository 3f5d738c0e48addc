// Mask files read back: grey PNGs of every bit depth, interlaced or not,
// written here by libpng's own writer with known greys, give grey / (2^depth
// - 1); what is not a grey PNG of the side is refused with its message.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "files/mask_file.hpp"

namespace {

constexpr int kSide = 512;

void append(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

void no_flush(png_structp) {}

// The grey of pixel (x, y) at `depth` bits: a pattern that reaches 0 and
// the largest grey.
unsigned grey_at(int x, int y, int depth) {
    const unsigned largest = (1u << depth) - 1;
    return static_cast<unsigned>(x * 7 + y * 13) % (largest + 1);
}

// A PNG of width x height of colour type `colour` (grey or RGB) whose every
// sample is grey_at, packed at `depth` bits.
std::vector<std::uint8_t> write_png(int width, int height, int depth, int colour, bool interlaced) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, append, no_flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 depth, colour, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int channels = colour == PNG_COLOR_TYPE_RGB ? 3 : 1;
    const std::size_t row_bytes = (static_cast<std::size_t>(width) * channels * depth + 7) / 8;
    std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(height),
                                            std::vector<png_byte>(row_bytes, 0));
    std::vector<png_bytep> pointers;
    for (int y = 0; y < height; ++y) {
        std::vector<png_byte>& row = rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < width * channels; ++x) {
            const unsigned g = grey_at(x / channels, y, depth);
            if (depth == 16) {
                row[2 * static_cast<std::size_t>(x)] = static_cast<png_byte>(g >> 8);
                row[2 * static_cast<std::size_t>(x) + 1] = static_cast<png_byte>(g & 255);
            } else {
                // Samples fill a byte from its high bits.
                const int bit = x * depth;
                row[static_cast<std::size_t>(bit / 8)] |=
                    static_cast<png_byte>(g << (8 - depth - bit % 8));
            }
        }
        pointers.push_back(row.data());
    }
    png_set_rows(png, info, pointers.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string save(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = testing::TempDir() + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!bytes.empty()) {  // an empty vector's data() may be null, which fwrite does not take
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    }
    std::fclose(file);
    return path;
}

TEST(MaskFile, EveryGreyDepthGivesGreyOverItsLargest) {
    for (const int depth : {1, 2, 4, 8, 16}) {
        for (const bool interlaced : {false, true}) {
            const std::string path =
                save("mask.png", write_png(kSide, kSide, depth, PNG_COLOR_TYPE_GRAY, interlaced));
            std::vector<float> weights;
            ASSERT_EQ(read_mask_png(path, kSide, weights), "") << depth;
            ASSERT_EQ(weights.size(), static_cast<std::size_t>(kSide) * kSide);
            const float largest = static_cast<float>((1u << depth) - 1);
            for (int y = 0; y < kSide; ++y) {
                for (int x = 0; x < kSide; ++x) {
                    ASSERT_EQ(weights[static_cast<std::size_t>(x + y * kSide)],
                              static_cast<float>(grey_at(x, y, depth)) / largest)
                        << "depth " << depth << (interlaced ? " interlaced" : "") << " at " << x
                        << ", " << y;
                }
            }
            unlink(path.c_str());
        }
    }
}

TEST(MaskFile, WhatIsNoGreyPngOfTheSideIsRefused) {
    std::vector<std::uint8_t> damaged = write_png(kSide, kSide, 8, PNG_COLOR_TYPE_GRAY, false);
    damaged[damaged.size() / 2] ^= 0x55;  // inside the image data: its checksum fails
    std::vector<std::uint8_t> cut = write_png(kSide, kSide, 8, PNG_COLOR_TYPE_GRAY, false);
    cut.resize(cut.size() / 2);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string message;  // after "PATH: "
    } cases[] = {
        {"rgb.png", write_png(kSide, kSide, 8, PNG_COLOR_TYPE_RGB, false),
         "expected a grey PNG of 512 x 512 pixels, found an RGB PNG"},
        {"small.png", write_png(256, kSide, 8, PNG_COLOR_TYPE_GRAY, false),
         "expected a grey PNG of 512 x 512 pixels, found 256 x 512"},
        {"text.png", {'h', 'e', 'l', 'l', 'o', ' ', 'm', 'a', 's', 'k'}, "not a PNG image"},
        {"empty.png", {}, "not a PNG image"},
        {"damaged.png", damaged, "cannot decode: "},
        {"cut.png", cut, "cannot decode: "},
    };
    for (const Case& c : cases) {
        const std::string path = save(c.name, c.bytes);
        std::vector<float> weights = {0.5f};
        const std::string error = read_mask_png(path, kSide, weights);
        EXPECT_EQ(error.substr(0, path.size() + 2 + c.message.size()), path + ": " + c.message)
            << error;
        EXPECT_EQ(weights, std::vector<float>{0.5f}) << c.name;
        unlink(path.c_str());
    }
    std::vector<float> weights;
    EXPECT_EQ(read_mask_png("/nonexistent/mask.png", kSide, weights)
                  .rfind("/nonexistent/mask.png: cannot open: ", 0),
              0u);
}

}  // namespace
