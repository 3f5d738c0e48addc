// The file descriptors this process has open, for the tests that check
// that a path out of the file layer closes what it opened.
#pragma once

#include <fcntl.h>

#include <filesystem>
#include <set>
#include <string>

inline std::set<int> open_descriptors() {
    std::set<int> listed;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        listed.insert(std::stoi(entry.path().filename().string()));
    }
    // The listing's own descriptor is among them, closed again by now.
    std::set<int> open;
    for (const int fd : listed) {
        if (fcntl(fd, F_GETFD) != -1) {
            open.insert(fd);
        }
    }
    return open;
}
