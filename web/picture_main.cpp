// The page's picture decoder: the WebAssembly module its picture worker
// runs (web/picture_worker.js), one module for one picture. The user's file
// is decoded by zarvo-render's own code (files/user_picture.hpp, with
// libpng, zlib and libjpeg-turbo built from Debian's sources), read a piece
// at a time through the worker's readPiece, so that neither the file nor
// the picture is ever held whole; the result is the 512 x 512 sheet of
// greys zarvo-render --picture makes of the same file, and its messages.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/picture_stream.hpp"
#include "files/user_picture.hpp"
#include "inputs/grey_sheet.hpp"

namespace {

// Module.readPiece(offset, into), the worker's: copies the file's bytes at
// [offset, offset + into.length) into `into` (a view of this module's
// memory) and returns their count (fewer at the end), or -1 when the file
// cannot be read. Offsets stay below 2^53 (files of at most
// kMaxPictureFileBytes), so they pass as numbers.
EM_JS(double, read_piece, (double offset, std::uint8_t* to, double count),
      { return Module.readPiece(offset, HEAPU8.subarray(to, to + count)); });

long long read_from_file(void*, long long offset, std::uint8_t* to, std::size_t count) {
    return static_cast<long long>(
        read_piece(static_cast<double>(offset), to, static_cast<double>(count)));
}

// What one picture leaves for the worker to collect.
struct Decoded {
    std::string message;
    std::vector<std::uint8_t> sheet;
};

Decoded& decoded() {
    static Decoded result;
    return result;
}

}  // namespace

extern "C" {

// Decodes the worker's file, `size` bytes named `name`. Returns "" with the
// sheet at zarvo_decoded_sheet (kSheetSide x kSheetSide greys, row-major),
// or zarvo-render's line for the file. A progressive JPEG whose
// coefficients do not fit in memory is refused (the page has no temporary
// file to put them in).
EMSCRIPTEN_KEEPALIVE const char* zarvo_decode_picture(const char* name, double size) {
    Decoded& result = decoded();
    PictureStream stream;
    open_reader_stream(stream, read_from_file, nullptr, static_cast<long long>(size));
    result.message = read_user_picture_stream(stream, name, result.sheet, false);
    return result.message.c_str();
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* zarvo_decoded_sheet() {
    return decoded().sheet.data();
}

EMSCRIPTEN_KEEPALIVE int zarvo_sheet_side() {
    return kSheetSide;
}

}  // extern "C"
