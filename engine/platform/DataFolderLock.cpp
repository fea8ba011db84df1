#include "engine/platform/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/AtomicFile.h"

namespace engine {
namespace {

struct Held {
    int fd = -1;
    std::string folder;
};

Held& held() {
    static Held h;
    return h;
}

}  // namespace

DataFolderLock::Result DataFolderLock::acquire(const std::string& folder, std::string& problem,
                                               const std::vector<std::string>& ownFiles) {
    Held& h = held();
    if (h.fd >= 0 && h.folder == folder) return Result::Held;
    release();
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        problem = std::strerror(errno);
        return Result::Unusable;
    }
    if (!S_ISDIR(info.st_mode)) {
        problem = "it is not a folder";
        return Result::Unusable;
    }
    // The effective user's rights, as a write will meet them: a read-only or
    // immutable folder fails here also for root.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        problem = std::strerror(errno);
        return Result::Unusable;
    }
    const std::string path = folder + "/" + FileName;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        const int reason = errno;
        problem = path + " cannot be opened: " + std::strerror(reason);
        // Where no file can be made, no save could be written either.
        return reason == ENOSPC || reason == EDQUOT || reason == EROFS ? Result::Unusable : Result::NoLock;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int reason = errno;
        if (reason == EWOULDBLOCK) {
            ::close(fd);
            problem = "another process holds " + path;
            return Result::InUse;
        }
        // A file system without locks (some network folders) still saves.
        problem = "the folder cannot be locked: " + std::string(std::strerror(reason));
    }
    h = {fd, folder};
    AtomicFile::removeLeftoverTemporaries(folder, ownFiles);
    return Result::Held;
}

void DataFolderLock::release() {
    Held& h = held();
    if (h.fd >= 0) ::close(h.fd);
    h = {};
}

}  // namespace engine
