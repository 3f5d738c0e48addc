/*
 * Reads a picture's bytes from one of three sources (a file descriptor, bytes in memory or a
 * caller's reader) through a single buffer of 64 KiB. fill loads the next piece only when
 * buffer[next, end) is used up, and read_bytes copies out of that buffer across as many pieces as
 * it needs. seek_to either moves within the loaded piece or drops it, so that the next fill starts
 * at the new offset. Every read stops at `limit`, and a failed read stays recorded in `error`.
 */
#include "files/picture_stream.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t kPieceBytes = 1 << 16;

}  // namespace

// All three openers start here. A memory or reader stream sets its source afterwards, so its fd of
// -1 is never read.
void open_stream(PictureStream& stream, int fd, long long limit) {
    stream.fd = fd;
    stream.memory = nullptr;
    stream.reader = nullptr;
    stream.reader_context = nullptr;
    stream.limit = limit;
    stream.offset = 0;
    stream.buffer.resize(kPieceBytes);
    stream.next = 0;
    stream.end = 0;
    stream.error = 0;
}

void open_memory_stream(PictureStream& stream, const std::uint8_t* bytes, std::size_t size) {
    open_stream(stream, -1, static_cast<long long>(size));
    stream.memory = bytes;
}

void open_reader_stream(PictureStream& stream, PieceReader reader, void* context, long long size) {
    open_stream(stream, -1, size);
    stream.reader = reader;
    stream.reader_context = context;
}

std::size_t fill(PictureStream& stream) {
    if (stream.next < stream.end) {
        return stream.end - stream.next;
    }
    // A failed read stays failed: later calls return 0 without trying again.
    if (stream.error != 0) {
        return 0;
    }
    // Moves past the consumed piece: with offset 0 and end 65536, the next piece starts at 65536.
    // After a seek, end is 0, so offset stays at the seek's target.
    stream.offset += static_cast<long long>(stream.end);
    stream.next = 0;
    stream.end = 0;
    const long long left = stream.limit - stream.offset;
    if (left <= 0) {
        return 0;
    }
    const std::size_t want =
        static_cast<std::size_t>(std::min<long long>(left, static_cast<long long>(kPieceBytes)));
    if (stream.memory != nullptr) {
        // For a memory stream, `limit` is the memory's size, so offset + want never passes the end
        // of the bytes.
        std::memcpy(stream.buffer.data(), stream.memory + stream.offset, want);
        stream.end = want;
        return want;
    }
    if (stream.reader != nullptr) {
        const long long got =
            stream.reader(stream.reader_context, stream.offset, stream.buffer.data(), want);
        if (got < 0) {
            stream.error = EIO;
            return 0;
        }
        // A reader that reports more than it was asked for is held to `want`. A count of 0 ends
        // the stream at the next call.
        stream.end =
            static_cast<std::size_t>(std::min<long long>(got, static_cast<long long>(want)));
        return stream.end;
    }
    for (;;) {
        // pread reads at an explicit offset, so the descriptor's own file position is neither used
        // nor moved. An interrupted read is retried.
        const ssize_t got = pread(stream.fd, stream.buffer.data(), want, stream.offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            stream.error = errno;
            return 0;
        }
        stream.end = static_cast<std::size_t>(got);
        return stream.end;
    }
}

std::size_t read_bytes(PictureStream& stream, void* to, std::size_t count) {
    auto* out = static_cast<std::uint8_t*>(to);
    std::size_t done = 0;
    while (done < count) {
        const std::size_t available = fill(stream);
        if (available == 0) {
            break;
        }
        const std::size_t take = std::min(available, count - done);
        std::memcpy(out + done, stream.buffer.data() + stream.next, take);
        stream.next += take;
        done += take;
    }
    return done;
}

long long position(const PictureStream& stream) {
    return stream.offset + static_cast<long long>(stream.next);
}

bool seek_to(PictureStream& stream, long long at) {
    if (at < 0 || at > stream.limit) {
        return false;
    }
    // For example, offset 65536, end 65536 and at 70000 give next 4464 with no read. At exactly
    // the piece's end, next equals end, and fill then continues from there.
    if (at >= stream.offset && at <= stream.offset + static_cast<long long>(stream.end)) {
        stream.next = static_cast<std::size_t>(at - stream.offset);
        return true;
    }
    stream.offset = at;
    stream.next = 0;
    stream.end = 0;
    return true;
}
