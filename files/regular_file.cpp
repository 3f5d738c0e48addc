#include "files/regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISFIFO(mode)) {
        return "a named pipe";
    }
    if (S_ISCHR(mode)) {
        return "a character device";
    }
    if (S_ISBLK(mode)) {
        return "a block device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "something that is not a regular file";
}

[[nodiscard]] FileBytes failed(FileBytes::Status status, std::string found) {
    FileBytes result;
    result.status = status;
    result.found = std::move(found);
    return result;
}

}  // namespace

OpenedFile open_regular_file(const char* path, long long max_bytes) {
    OpenedFile opened;
    struct stat status;
    // A path that cannot be looked up is left to the open, which fails the
    // same way and says why.
    if (stat(path, &status) == 0 && !S_ISREG(status.st_mode)) {
        opened.status = FileBytes::Status::kNotRegular;
        opened.found = kind_of(status.st_mode);
        return opened;
    }
    FileDescriptor fd(open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.is_open()) {
        opened.found = std::strerror(errno);
        return opened;
    }
    // Checked again on what was opened: the path may have changed since.
    if (fstat(fd.get(), &status) != 0) {
        opened.status = FileBytes::Status::kCannotRead;
        opened.found = std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        opened.status = FileBytes::Status::kNotRegular;
        opened.found = kind_of(status.st_mode);
    } else if (status.st_size > max_bytes) {
        opened.status = FileBytes::Status::kTooLarge;
        opened.found = std::to_string(static_cast<long long>(status.st_size)) + " bytes";
    } else {
        opened.status = FileBytes::Status::kRead;
        opened.fd = std::move(fd);
        opened.size = static_cast<long long>(status.st_size);
    }
    return opened;
}

FileBytes read_regular_file(const char* path, long long max_bytes) {
    const OpenedFile opened = open_regular_file(path, max_bytes);
    if (opened.status != FileBytes::Status::kRead) {
        return failed(opened.status, opened.found);
    }
    FileBytes result;
    // The size is only a hint (a file may grow, or call itself empty and
    // have content): read to the end, but never past the limit.
    result.bytes.reserve(static_cast<std::size_t>(opened.size));
    std::uint8_t chunk[1 << 16];
    for (;;) {
        const ssize_t got = read(opened.fd.get(), chunk, sizeof chunk);
        if (got == 0) {
            break;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Some special files that call themselves regular (under /proc)
            // say they would block.
            return failed(FileBytes::Status::kCannotRead, std::strerror(errno));
        }
        result.bytes.insert(result.bytes.end(), chunk, chunk + got);
        if (static_cast<long long>(result.bytes.size()) > max_bytes) {
            return failed(FileBytes::Status::kTooLarge, "more than that");
        }
    }
    result.status = FileBytes::Status::kRead;
    return result;
}

std::string file_refusal(const std::string& path, FileBytes::Status status,
                         const std::string& found, long long max_bytes) {
    switch (status) {
        case FileBytes::Status::kRead:
            break;
        case FileBytes::Status::kNotRegular:
            return path + ": expected a regular file, found " + found;
        case FileBytes::Status::kTooLarge:
            return path + ": expected a file of at most " + std::to_string(max_bytes) +
                   " bytes, found " + found;
        case FileBytes::Status::kCannotOpen:
            return path + ": cannot open: " + found;
        case FileBytes::Status::kCannotRead:
            return path + ": cannot read: " + found;
    }
    return {};
}
