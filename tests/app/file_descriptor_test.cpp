// Descriptors that close themselves: the owner on its own (moves, release,
// reset), and every way out of the readers that open files, which must
// leave this process with the descriptors it had before.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "files/file_descriptor.hpp"
#include "files/regular_file.hpp"
#include "files/user_picture.hpp"
#include "tests/support/open_descriptors.hpp"

namespace {

namespace fs = std::filesystem;

bool is_open(int fd) {
    return fcntl(fd, F_GETFD) != -1;
}

int open_null() {
    return open("/dev/null", O_RDONLY | O_CLOEXEC);
}

TEST(FileDescriptor, ClosesWhatItHoldsOnceWhoeverEndsUpHoldingIt) {
    const int first = open_null();
    const int second = open_null();
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    {
        FileDescriptor a(first);
        FileDescriptor b(std::move(a));
        EXPECT_EQ(a.get(), -1);
        EXPECT_FALSE(a.is_open());
        EXPECT_EQ(b.get(), first);

        FileDescriptor c(second);
        c = std::move(b);  // c's own descriptor goes, b's moves in
        EXPECT_FALSE(is_open(second));
        EXPECT_TRUE(is_open(first));
        EXPECT_EQ(c.get(), first);

        c.reset(first);  // taking over what it holds already keeps it open
        EXPECT_TRUE(is_open(first));
    }
    EXPECT_FALSE(is_open(first));

    // Released, it is the caller's: the owner's end leaves it open.
    const int third = open_null();
    ASSERT_GE(third, 0);
    int released = -1;
    {
        FileDescriptor d(third);
        released = d.release();
        EXPECT_FALSE(d.is_open());
    }
    EXPECT_EQ(released, third);
    EXPECT_TRUE(is_open(third));
    close(third);
}

TEST(FileDescriptor, AnEmptyOneHoldsMinusOneAndClosingKeepsErrno) {
    EXPECT_EQ(FileDescriptor().get(), -1);
    EXPECT_EQ(FileDescriptor(-7).get(), -1);  // a failed open's result
    const int fd = open_null();
    ASSERT_GE(fd, 0);
    FileDescriptor owner(fd);
    errno = ENOSPC;  // a failure being reported while the owner goes
    owner.reset();
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_FALSE(is_open(fd));
}

// Every status of the regular-file reader and the way the user's pictures
// come in, from a file refused before it is opened to one opened, read and
// refused for what it holds.
TEST(FileDescriptor, ReadersLeaveNoDescriptorOpenOnAnyPath) {
    const fs::path dir =
        fs::temp_directory_path() / ("zarvo-file-descriptor-test-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream((dir / name).string(), std::ios::binary) << bytes;
        return (dir / name).string();
    };
    const std::string text = write("text.txt", "not a picture at all");
    const std::string empty = write("empty.png", "");
    const std::string folder = (dir / "folder").string();
    fs::create_directories(folder);
    const std::string pipe = (dir / "pipe").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string missing = (dir / "missing").string();

    const auto status_name = [](FileBytes::Status status) {
        switch (status) {
            case FileBytes::Status::kRead:
                return "read";
            case FileBytes::Status::kCannotOpen:
                return "cannot open";
            case FileBytes::Status::kNotRegular:
                return "not regular";
            case FileBytes::Status::kTooLarge:
                return "too large";
            case FileBytes::Status::kCannotRead:
                break;
        }
        return "cannot read";
    };
    const auto read = [&](const std::string& path, long long max_bytes) {
        return [=] {
            return std::string(status_name(read_regular_file(path.c_str(), max_bytes).status));
        };
    };
    // The opened file is dropped at once, its descriptor with it.
    const auto opened = [&](const std::string& path, long long max_bytes) {
        return [=] {
            return std::string(status_name(open_regular_file(path.c_str(), max_bytes).status));
        };
    };
    const auto picture = [](const std::string& path) {
        return [=] {
            std::vector<std::uint8_t> sheet;
            return read_user_picture(path, sheet);
        };
    };
    struct Case {
        const char* what;
        std::function<std::string()> run;
        std::string expected;
    };
    const Case cases[] = {
        {"read, missing", read(missing, 1000), "cannot open"},
        {"read, a folder", read(folder, 1000), "not regular"},
        {"read, a named pipe", read(pipe, 1000), "not regular"},
        {"read, larger than allowed", read(text, 5), "too large"},
        {"read whole", read(text, 1000), "read"},
        {"opened", opened(text, 1000), "read"},
        {"opened, larger than allowed", opened(text, 5), "too large"},
        {"a picture that is text", picture(text), text + ": not a PNG, JPEG or BMP image"},
        {"an empty picture", picture(empty), empty + ": empty file"},
        {"a picture that is missing", picture(missing),
         missing + ": cannot open: No such file or directory"},
    };
    for (const Case& c : cases) {
        const std::set<int> before = open_descriptors();
        EXPECT_EQ(c.run(), c.expected) << c.what;
        EXPECT_EQ(open_descriptors(), before) << c.what;
    }
    fs::remove_all(dir);
}

}  // namespace
