#include "engine/platform/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

bool writeAll(int fd, std::string_view content) {
    while (!content.empty()) {
        ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        content.remove_prefix(size_t(written));
    }
    return true;
}

// The rename is only durable once the folder's entry is on the disk too.
void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::function<void(const std::string&)>& writtenHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

}  // namespace

void AtomicFile::setWrittenHook(std::function<void(const std::string& path)> hook) { writtenHook() = std::move(hook); }

bool AtomicFile::write(const std::string& path, std::string_view content, mode_t mode) {
    // One fixed temporary name: a file left by a crash is overwritten by the
    // next write instead of piling up, and is never read (readers open only
    // the real name). It is made owner-only and given `mode` before any
    // content goes in, so a secret is never readable by others.
    const std::string temporary = path + TemporarySuffix;
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        Log::error(format("Could not write {0}: {1}", path, std::strerror(errno)));
        return false;
    }
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, content) && ::fsync(fd) == 0;
    int reason = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        reason = errno;
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        reason = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        Log::error(format("Could not write {0}: {1}", path, std::strerror(reason)));
        return false;
    }
    syncFolder(std::filesystem::path(path).parent_path().string());
    if (writtenHook()) writtenHook()(path);
    return true;
}

}  // namespace engine
