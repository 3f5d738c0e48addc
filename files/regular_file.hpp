// Reading a file whole, safely, whatever sits at its path: the asset files
// and the user's pictures come in through here.
//
// Only a regular file is read. A named pipe would block the open and the
// read, a device can block or never end, so anything but a regular file is
// refused by what it is, without being read; the file is opened without
// blocking and no more than `max_bytes` of it is read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/file_descriptor.hpp"

struct FileBytes {
    enum class Status {
        kRead,        // `bytes` holds the whole file
        kCannotOpen,  // missing, unreadable, a dangling or looping link
        kNotRegular,  // `found` says what it is ("a directory", ...)
        kTooLarge,    // `found` says how large ("N bytes")
        kCannotRead,  // a read failed; `found` says why
    };
    Status status = Status::kCannotOpen;
    std::vector<std::uint8_t> bytes;
    std::string found;
};

// The whole file at `path`, or why not. Never blocks, never reads more than
// max_bytes + 1 bytes.
[[nodiscard]] FileBytes read_regular_file(const char* path, long long max_bytes);

// The file at `path` opened for reading, for a reader that takes it a piece
// at a time: the same checks as read_regular_file, on the size the file
// has when it is opened. With status kRead, `fd` is open (and closes with
// the record) and `size` is that size; otherwise `fd` is empty and `found`
// says why.
struct OpenedFile {
    FileBytes::Status status = FileBytes::Status::kCannotOpen;
    FileDescriptor fd;
    long long size = 0;
    std::string found;
};
[[nodiscard]] OpenedFile open_regular_file(const char* path, long long max_bytes);

// What a file that was not read says, naming `path`: "PATH: cannot open:
// FOUND", "PATH: expected a regular file, found FOUND", "PATH: expected a
// file of at most MAX_BYTES bytes, found FOUND", "PATH: cannot read:
// FOUND"; empty for kRead.
[[nodiscard]] std::string file_refusal(const std::string& path, FileBytes::Status status,
                                       const std::string& found, long long max_bytes);
