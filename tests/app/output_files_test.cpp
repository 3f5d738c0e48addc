// Files written all or none (files/output_files.hpp), on a set of its own:
// a new file, one that replaces another and one in a folder still to be
// made, then the set committed, committed into a failure, discarded, or
// dropped without a word; each with unnamed files and again with the named
// temporary files of a file system that has none. What the folder holds
// afterwards, hidden names included, is compared with what it held before,
// and every descriptor the set opened must be closed again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "files/output_files.hpp"
#include "tests/support/open_descriptors.hpp"

namespace {

namespace fs = std::filesystem;

// Every name under `folder`, hidden ones included, relative to it: a
// file's bytes, or "(folder)".
std::map<std::string, std::string> contents(const fs::path& folder) {
    std::map<std::string, std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_directory()) {
            names[name] = "(folder)";
        } else {
            std::ifstream in(entry.path(), std::ios::binary);
            names[name].assign(std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>());
        }
    }
    return names;
}

// While set, open() refuses unnamed files (O_TMPFILE) as a file system
// without them does, and the set falls back to named temporary files: the
// only way a staged file has a name before it is placed.
bool refuse_unnamed_files = false;

}  // namespace

// This program's open(), for the files layer's calls: the system call
// itself, but for the refusal above.
extern "C" int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list rest;
        va_start(rest, flags);
        mode = va_arg(rest, mode_t);
        va_end(rest);
    }
    if (refuse_unnamed_files && (flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

namespace {

enum class End { kCommit, kCommitIntoAFolder, kDiscard, kDrop };

TEST(OutputSet, LeavesAllTheFilesOrNoneAndNoTemporaryName) {
    const fs::path dir =
        fs::temp_directory_path() / ("zarvo-output-files-test-" + std::to_string(getpid()));
    struct Case {
        const char* what;
        End end;
    };
    const Case cases[] = {
        {"committed", End::kCommit},
        {"committed, the last path taken by a folder", End::kCommitIntoAFolder},
        {"discarded, then dropped", End::kDiscard},
        {"dropped without a commit", End::kDrop},
    };
    for (const bool named : {false, true}) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + (named ? ", named temporaries" : "");
            fs::remove_all(dir);
            fs::create_directories(dir);
            std::ofstream(dir / "old.txt") << "the file before";
            if (c.end == End::kCommitIntoAFolder) {
                fs::create_directories(dir / "taken");
            }
            const std::map<std::string, std::string> before = contents(dir);
            const std::set<int> descriptors = open_descriptors();
            std::string error;
            {
                refuse_unnamed_files = named;
                OutputSet outputs;
                ASSERT_EQ(plan_folder(outputs, (dir / "made").string()), "") << what;
                ASSERT_EQ(stage_file(outputs, (dir / "new.txt").string(), "new"), "") << what;
                ASSERT_EQ(stage_file(outputs, (dir / "old.txt").string(), "replaced"), "") << what;
                // Staged in the planned folder's parent until it is made.
                ASSERT_EQ(stage_file(outputs, (dir / "made" / "in.txt").string(), "made"), "")
                    << what;
                std::size_t staged = 3;
                if (c.end == End::kCommitIntoAFolder) {
                    ASSERT_EQ(stage_file(outputs, (dir / "taken").string(), "nowhere"), "") << what;
                    ++staged;
                }
                refuse_unnamed_files = false;
                // Unnamed files are nowhere to be seen; named ones are
                // hidden names beside the paths.
                EXPECT_EQ(contents(dir).size(), before.size() + (named ? staged : 0)) << what;
                if (c.end == End::kCommit || c.end == End::kCommitIntoAFolder) {
                    error = commit_files(outputs);
                } else if (c.end == End::kDiscard) {
                    discard_files(outputs);
                }
            }
            EXPECT_EQ(open_descriptors(), descriptors) << what;
            if (c.end == End::kCommit) {
                EXPECT_EQ(error, "") << what;
                const std::map<std::string, std::string> after = {{"new.txt", "new"},
                                                                  {"old.txt", "replaced"},
                                                                  {"made", "(folder)"},
                                                                  {"made/in.txt", "made"}};
                EXPECT_EQ(contents(dir), after) << what;
            } else {
                if (c.end == End::kCommitIntoAFolder) {
                    EXPECT_EQ(error,
                              "cannot write " + (dir / "taken").string() + ": Is a directory")
                        << what;
                }
                EXPECT_EQ(contents(dir), before) << what;
            }
        }
    }
    fs::remove_all(dir);
}

// Holds the size a file may grow to at `bytes` while it lives, with the
// signal that a write past it raises ignored: the write then fails with
// EFBIG, as on a full disk, after the file is in the set.
struct FileSizeLimit {
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before);
        rlimit limit = before;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        signal_before = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, signal_before);
    }
    rlimit before{};
    void (*signal_before)(int) = SIG_DFL;
};

// One file on its own: written whole, or nothing when its folder is
// missing or a write fails after the file was made.
TEST(OutputSet, WriteFileWholeWritesOneFileOrNone) {
    const fs::path dir =
        fs::temp_directory_path() / ("zarvo-output-whole-test-" + std::to_string(getpid()));
    const std::string data("a\0b", 3);
    const std::string path = (dir / "one.bin").string();
    const std::string missing = (dir / "missing" / "one.bin").string();
    struct Case {
        const char* what;
        std::string path;
        rlim_t size_limit;  // the largest file the write may make, or no limit when zero
        std::string error;
    };
    const Case cases[] = {
        {"written", path, 0, ""},
        {"its folder missing", missing, 0,
         "cannot write " + missing + ": No such file or directory"},
        {"a write refused", path, 2, "cannot write " + path + ": File too large"},
    };
    for (const bool named : {false, true}) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + (named ? ", named temporaries" : "");
            fs::remove_all(dir);
            fs::create_directories(dir);
            const std::set<int> descriptors = open_descriptors();
            std::optional<FileSizeLimit> limit;
            if (c.size_limit != 0) {
                limit.emplace(c.size_limit);
            }
            refuse_unnamed_files = named;
            const std::string error = write_file_whole(c.path, data);
            refuse_unnamed_files = false;
            limit.reset();
            EXPECT_EQ(error, c.error) << what;
            EXPECT_EQ(open_descriptors(), descriptors) << what;
            std::map<std::string, std::string> expected;
            if (c.error.empty()) {
                expected[fs::path(c.path).filename().string()] = data;
            }
            EXPECT_EQ(contents(dir), expected) << what;
        }
    }
    fs::remove_all(dir);
}

}  // namespace
