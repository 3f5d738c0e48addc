/*
 * Reads a mask file whole, checks its PNG signature and decodes it from memory with libpng, then
 * scales each grey sample to a float weight. A libpng error goes to stop, which copies the message
 * into MaskReading and longjmps back to the setjmp in decode_guarded. Everything the caller reads
 * after that jump lives in MaskState and MaskReading, both made before the setjmp. decode returns
 * early on a wrong colour type or size, leaving the header fields for read_mask_png to report. The
 * libpng structs are destroyed on every path once they exist, and `weights` changes only on
 * success.
 */
#include "files/mask_file.hpp"

#include <png.h>

#include <cstdio>
#include <cstring>

#include "files/regular_file.hpp"

namespace {

// A mask of 512 x 512 at 16 bits is half a megabyte of pixels; a file far
// beyond that is not a mask.
constexpr long long kMaxMaskBytes = 64LL << 20;

// What the handlers reach through libpng's pointers. Plain data: libpng
// leaves a failed decoding by longjmp, past the frames in between.
struct MaskReading {
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t at;
    char reason[200];
};

[[noreturn]] void stop(png_structp png, png_const_charp message) {
    auto* reading = static_cast<MaskReading*>(png_get_error_ptr(png));
    // The message is cut to fit `reason`, which always ends with a terminator.
    std::snprintf(reading->reason, sizeof reading->reason, "%s", message);
    png_longjmp(png, 1);
}

void ignore_warning(png_structp, png_const_charp) {}

void read_data(png_structp png, png_bytep to, std::size_t count) {
    auto* reading = static_cast<MaskReading*>(png_get_io_ptr(png));
    // Comparing the remaining bytes against `count` cannot overflow, because `at` never passes
    // `size`.
    if (reading->size - reading->at < count) {
        // png_error ends in stop, so the copy below runs only when enough bytes remain.
        png_error(png, "premature end of file");
    }
    std::memcpy(to, reading->bytes + reading->at, count);
    reading->at += count;
}

// Everything that lives across the setjmp, made before it.
struct MaskState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_byte> image;
    std::vector<png_bytep> rows;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colour = 0;
};

[[gnu::noinline]] void decode(MaskState& state, MaskReading& reading, int side) {
    png_structp png = state.png;
    png_infop info = state.info;
    png_set_read_fn(png, &reading, read_data);
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
    png_get_IHDR(png, info, &state.width, &state.height, &state.depth, &state.colour, nullptr,
                 nullptr, nullptr);
    if (state.colour != PNG_COLOR_TYPE_GRAY || state.width != static_cast<png_uint_32>(side) ||
        state.height != static_cast<png_uint_32>(side)) {
        // A rejected header leaves `image` empty; read_mask_png checks colour type and size before
        // it reads any pixels.
        return;
    }
    // Samples of 1, 2 or 4 bits one to a byte, unscaled; 16-bit ones as
    // they are, high byte first.
    if (state.depth < 8) {
        // Packing spreads 1, 2 or 4-bit samples one to a byte without rescaling, so a 4-bit grey
        // of 15 stays 15.
        png_set_packing(png);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Row bytes are taken after png_read_update_info so they include the packing: 512 wide at
    // depth 4 gives 512, at depth 16 gives 1024.
    const std::size_t row_bytes = png_get_rowbytes(png, info);
    state.image.resize(row_bytes * state.height);
    state.rows.resize(state.height);
    for (png_uint_32 y = 0; y < state.height; ++y) {
        state.rows[y] = state.image.data() + row_bytes * y;
    }
    png_read_image(png, state.rows.data());
    png_read_end(png, nullptr);
}

const char* colour_type_name(int colour) {
    switch (colour) {
        case PNG_COLOR_TYPE_RGB:
            return "an RGB PNG";
        case PNG_COLOR_TYPE_PALETTE:
            return "a palette PNG";
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return "a grey PNG with alpha";
        default:
            return "an RGBA PNG";
    }
}

// The setjmp sits in its own frame, and decode is not inlined into it, so no local that decode
// changes is read after a longjmp.
[[nodiscard]] bool decode_guarded(MaskReading& reading, MaskState& state, int side) {
    if (setjmp(png_jmpbuf(state.png)) != 0) {
        return false;
    }
    decode(state, reading, side);
    return true;
}

}  // namespace

std::string read_mask_png(const std::string& path, int side, std::vector<float>& weights) {
    const FileBytes file = read_regular_file(path.c_str(), kMaxMaskBytes);
    const std::string refusal = file_refusal(path, file.status, file.found, kMaxMaskBytes);
    if (!refusal.empty()) {
        return refusal;
    }
    // Files shorter than the 8-byte signature are refused before libpng sees them.
    if (file.bytes.size() < 8 || png_sig_cmp(file.bytes.data(), 0, 8) != 0) {
        return path + ": not a PNG image";
    }
    // `reason` starts zeroed, so it is an empty string until stop fills it.
    MaskReading reading{file.bytes.data(), file.bytes.size(), 0, {}};
    MaskState state;
    // `reading` is the error pointer that stop gets back through png_get_error_ptr.
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reading, stop, ignore_warning);
    if (state.png == nullptr) {
        return path + ": cannot decode: libpng could not start";
    }
    state.info = png_create_info_struct(state.png);
    if (state.info == nullptr) {
        png_destroy_read_struct(&state.png, nullptr, nullptr);
        return path + ": cannot decode: libpng could not start";
    }
    const bool decoded = decode_guarded(reading, state, side);
    // This runs whether or not decoding succeeded; the header fields and pixels stay in `state`.
    png_destroy_read_struct(&state.png, &state.info, nullptr);
    if (!decoded) {
        return path + ": cannot decode: " + reading.reason;
    }
    const std::string wanted = ": expected a grey PNG of " + std::to_string(side) + " x " +
                               std::to_string(side) + " pixels, found ";
    if (state.colour != PNG_COLOR_TYPE_GRAY) {
        return path + wanted + colour_type_name(state.colour);
    }
    if (state.width != static_cast<png_uint_32>(side) ||
        state.height != static_cast<png_uint_32>(side)) {
        return path + wanted + std::to_string(state.width) + " x " + std::to_string(state.height);
    }
    // The largest grey is 2^depth - 1: 1 at depth 1, 255 at depth 8, 65535 at depth 16.
    const float largest = static_cast<float>((1 << state.depth) - 1);
    const std::size_t count = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
    std::vector<float> read(count);
    for (std::size_t k = 0; k < count; ++k) {
        // 16-bit samples are two bytes, high first: 0x12 then 0x34 give 4660, which becomes a
        // weight of 4660 / 65535.
        const unsigned grey = state.depth == 16
                                  ? (unsigned{state.image[2 * k]} << 8) | state.image[2 * k + 1]
                                  : state.image[k];
        read[k] = static_cast<float>(grey) / largest;
    }
    weights = std::move(read);
    return {};
}
