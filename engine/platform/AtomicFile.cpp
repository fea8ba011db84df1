#include "engine/platform/AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/EngineContext.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/platform/RegularFile.h"

namespace engine {
namespace {

// The rename is only durable once the folder's entry is on the disk too.
void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

struct WrittenHook {
    std::function<void(const std::string&)> hook;
};

std::function<void(const std::string&)>& writtenHook() { return context().part<WrittenHook>().hook; }

constexpr std::string_view kRandomPart = "-XXXXXX";

// `name` + ".tmp-" and six characters, as mkostemp fills them in.
bool isTemporaryOf(std::string_view candidate, std::string_view name) {
    const std::string prefix = std::string(name) + AtomicFile::TemporarySuffix + "-";
    return candidate.size() == prefix.size() + kRandomPart.size() - 1 && candidate.starts_with(prefix);
}

}  // namespace

void AtomicFile::setWrittenHook(std::function<void(const std::string& path)> hook) { writtenHook() = std::move(hook); }

bool AtomicFile::write(const std::string& path, std::string_view content, mode_t mode) {
    // A temporary name of its own per write: two writes of one file never
    // share a temporary file, whatever else happens. It is owner-only (as
    // mkostemp makes it) and given `mode` before any content goes in, so a
    // secret is never readable by others.
    std::string temporary = path + TemporarySuffix + std::string(kRandomPart);
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        Log::error(format("Could not write {0}: {1}", path, std::strerror(errno)));
        return false;
    }
    bool ok = ::fchmod(fd, mode) == 0 && RegularFile::writeAll(fd, content) && ::fsync(fd) == 0;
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
    // Older versions wrote through this one fixed name, which no write uses
    // now; a crash of theirs may have left it.
    ::unlink((path + TemporarySuffix).c_str());
    if (writtenHook()) writtenHook()(path);
    return true;
}

void AtomicFile::removeLeftoverTemporaries(const std::string& folder, const std::vector<std::string>& files) {
    namespace fs = std::filesystem;
    for (const std::string& file : files) {
        const fs::path path = fs::path(folder) / file;
        const std::string name = path.filename().string();
        std::error_code error;
        for (auto it = fs::directory_iterator(path.parent_path(), error); !error && it != fs::directory_iterator();
             it.increment(error)) {
            std::error_code ignored;
            if (isTemporaryOf(it->path().filename().string(), name) && it->is_regular_file(ignored)) {
                fs::remove(it->path(), ignored);
            }
        }
    }
}

bool AtomicFile::append(const std::string& path, std::string_view record, off_t sizeLimit, std::string& reason) {
    // Appended records are not flushed to the disk one by one: they are logs,
    // and an fsync per line would cost more than the line is worth.
    const auto open = [&] { return RegularFile::open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW, reason); };
    const auto fail = [&](int fd) {
        reason = std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return false;
    };
    int fd = open();
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0) return fail(fd);
    if (info.st_size > 0 && info.st_size + off_t(record.size()) > sizeLimit) {
        ::close(fd);
        if (::rename(path.c_str(), (path + OlderSuffix).c_str()) != 0) return fail(-1);
        fd = open();
        if (fd < 0) return false;
        if (::fstat(fd, &info) != 0) return fail(fd);
    }
    if (!RegularFile::writeAll(fd, record)) {
        reason = std::strerror(errno);
        // What went in of the record goes again, so the last line is never torn.
        if (::ftruncate(fd, info.st_size) != 0) reason += "; the file may end in a partial record";
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) return fail(-1);
    return true;
}

}  // namespace engine
