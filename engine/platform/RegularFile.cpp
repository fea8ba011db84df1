/*
 * Opens, reads and writes files through plain descriptors and turns away whatever is not a regular
 * file. Failures come back as a return value with a reason or errno, and read relies on the errno
 * that open leaves behind.
 */
#include "engine/platform/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

int RegularFile::open(const std::string& path, int flags, std::string& reason, mode_t mode) {
    // With O_NONBLOCK, opening a FIFO returns at once, which lets the type check below run.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode);
    if (fd < 0) {
        // A FIFO opened for writing without a reader.
        reason = errno == ENXIO ? "not a regular file" : std::strerror(errno);
        return -1;
    }
    struct stat info {};
    // The check is on the open descriptor, not the path, so it describes the very file that will
    // be used.
    if (::fstat(fd, &info) != 0) {
        reason = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = "not a regular file";
        ::close(fd);
        // Set after close, which may change errno itself.
        errno = EINVAL;
        return -1;
    }
    // Drops the flag again unless the caller asked for it.
    if ((flags & O_NONBLOCK) == 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::optional<std::string> RegularFile::read(const std::string& path, std::string& reason, bool& missing) {
    const int fd = open(path, O_RDONLY, reason);
    missing = fd < 0 && errno == ENOENT;
    if (fd < 0) return std::nullopt;
    std::string content;
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            // A signal interrupted the read before any data came, so it is tried again.
            if (errno == EINTR) continue;
            reason = std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        content.append(buffer, size_t(count));
    }
    ::close(fd);
    return content;
}

bool RegularFile::writeAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        // A write may take less than it was given: if 4 of 10 bytes go out, the next round sends
        // the other 6.
        content.remove_prefix(size_t(written));
    }
    return true;
}

}  // namespace engine
