/*
 * Picks an image format from a file name's ending, turns a canvas into the bytes of a binary PPM
 * or a 24-bit BMP file, and reads a binary PPM back into an RgbImage. Only the file's characters
 * are lowered, so each suffix passed to ends_with must be written in lower case. Writers fetch the
 * bytes from encode_canvas_image and save them themselves.
 */
#include "files/image_file.hpp"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "files/bmp_file.hpp"

namespace {

// "photo.PNG" is as much a PNG file as "photo.png".
bool ends_with(const std::string& s, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    if (s.size() < n) {
        return false;
    }
    for (std::size_t k = 0; k < n; ++k) {
        const unsigned char c = static_cast<unsigned char>(s[s.size() - n + k]);
        if (std::tolower(c) != suffix[k]) {
            return false;
        }
    }
    return true;
}

// The header, then width * height * 3 bytes straight from the canvas: a 2 x 1 canvas gives "P6\n2
// 1\n255\n" and 6 pixel bytes.
std::string encode_ppm(const Canvas& canvas) {
    std::string out =
        "P6\n" + std::to_string(canvas.width) + " " + std::to_string(canvas.height) + "\n255\n";
    out.append(reinterpret_cast<const char*>(canvas.pixels),
               static_cast<std::size_t>(canvas.width) * canvas.height * 3);
    return out;
}

}  // namespace

ImageFormat image_format_of(const std::string& path) {
    if (ends_with(path, ".ppm")) {
        return ImageFormat::kPpm;
    }
    if (ends_with(path, ".bmp")) {
        return ImageFormat::kBmp;
    }
    return ends_with(path, ".png") ? ImageFormat::kPng : ImageFormat::kUnknown;
}

std::string encode_canvas_image(const Canvas& canvas, ImageFormat format) {
    if (format == ImageFormat::kPpm) {
        return encode_ppm(canvas);
    }
    if (format == ImageFormat::kBmp) {
        // The row stride is width * 3, as canvas rows are packed.
        return encode_bmp_rgb24(canvas.pixels, canvas.width, canvas.height,
                                static_cast<std::size_t>(canvas.width) * 3);
    }
    // kPng and kUnknown get no bytes here.
    return {};
}

std::string read_ppm(const std::string& path, RgbImage& image) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return "cannot open " + path;
    }
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t pos = 0;
    long values[4] = {};
    std::string magic;
    // Four fields in order: magic, width, height, maxval; whitespace and whole '#' comment lines
    // are skipped before each.
    for (int field = 0; field < 4; ++field) {
        for (;;) {
            while (pos < data.size() && std::isspace(static_cast<unsigned char>(data[pos]))) {
                ++pos;
            }
            if (pos < data.size() && data[pos] == '#') {
                pos = data.find('\n', pos);
                if (pos == std::string::npos) {
                    return path + ": header ends inside a comment";
                }
                continue;
            }
            break;
        }
        const std::size_t start = pos;
        while (pos < data.size() && !std::isspace(static_cast<unsigned char>(data[pos]))) {
            ++pos;
        }
        const std::string token = data.substr(start, pos - start);
        if (field == 0) {
            magic = token;
        } else {
            char* end = nullptr;
            values[field] = std::strtol(token.c_str(), &end, 10);
            // A number must fill its whole token and lie in 1..65535, so "12x" or "0" is refused.
            if (token.empty() || *end != '\0' || values[field] <= 0 || values[field] > 65535) {
                return path + ": bad header field '" + token + "'";
            }
        }
    }
    if (magic != "P6" || values[3] != 255) {
        return path + ": not a binary 8-bit PPM";
    }
    // The single byte after maxval is skipped, so a first pixel byte that looks like whitespace is
    // kept; if maxval ended the file, pos passes the end and the next check refuses it.
    ++pos;  // the single whitespace byte after maxval
    // A 4 x 3 image needs 36 bytes; any bytes after them are ignored.
    const std::size_t bytes = static_cast<std::size_t>(values[1]) * values[2] * 3;
    if (pos > data.size() || data.size() - pos < bytes) {
        return path + ": pixel data is short";
    }
    // `image` is written only on success.
    image.width = static_cast<int>(values[1]);
    image.height = static_cast<int>(values[2]);
    image.pixels.assign(data.begin() + static_cast<std::ptrdiff_t>(pos),
                        data.begin() + static_cast<std::ptrdiff_t>(pos + bytes));
    return {};
}
