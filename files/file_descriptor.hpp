// A POSIX file descriptor that closes itself: every descriptor the file
// layer opens is held by one of these, so that no path out of a function
// (an early return, a failed write, an exception) leaves it open.
//
// Move-only: one owner closes it, once. An empty one holds -1.
#pragma once

class FileDescriptor {
public:
    FileDescriptor() = default;
    // Takes `fd` over (-1, or any negative result of open(), is empty).
    explicit FileDescriptor(int fd) noexcept : fd_(fd < 0 ? -1 : fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        reset(other.release());
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }

    // The descriptor, still owned here; -1 when empty.
    int get() const noexcept { return fd_; }
    bool is_open() const noexcept { return fd_ >= 0; }

    // Hands the descriptor over to the caller, who closes it; this one is
    // left empty.
    [[nodiscard]] int release() noexcept {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

    // Closes the descriptor held, if any, and takes `fd` over. errno is
    // kept as it was, so that an owner dropped on a failure path leaves the
    // reason being reported alone; a failed close is not reported (the
    // descriptor is released either way, and the reads and writes were
    // checked as they went).
    void reset(int fd = -1) noexcept;

private:
    int fd_ = -1;
};
