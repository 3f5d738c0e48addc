#include "files/file_descriptor.hpp"

#include <unistd.h>

#include <cerrno>

void FileDescriptor::reset(int fd) noexcept {
    const int old = fd_;
    fd_ = fd < 0 ? -1 : fd;
    // Closing the descriptor about to be held would leave it dangling.
    if (old >= 0 && old != fd_) {
        const int error = errno;
        close(old);
        errno = error;
    }
}
