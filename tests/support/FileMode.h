#pragma once
// The permission bits of a file (07777), for tests that check what a write
// leaves behind; 0 when the file is not there.
#include <sys/stat.h>

#include <string>

inline mode_t modeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}
