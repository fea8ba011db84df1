/*
 * Keeps text secrets by key, in the Secret Service while it answers and otherwise in a JSON file.
 * get, set and remove follow one path: lock the mutex of the state held in the engine context, let
 * serviceInUse settle the backend, ask the service, and if it gives no answer switch to the file
 * and finish the same call there. From then on the file stays in use until reload. The helpers
 * take no lock themselves and rely on their caller holding it.
 */
#include <filesystem>
#include <mutex>
#include <sys/stat.h>

#include "engine/core/EngineContext.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/platform/SecretService.h"
#include "engine/platform/Storage.h"
#include "engine/platform/TextMapFile.h"

namespace engine {
namespace {

enum class Backend { Undecided, Service, File };

// A lookup of a key nobody stores: the cheapest question that shows whether
// a secret service is really there behind the bus.
constexpr const char* ProbeKey = "cinch.probe";

struct SecretState {
    std::mutex mutex;
    Backend backend = Backend::Undecided;
    std::string loadedPath;  // of the fallback file; empty: not read yet
    TextMapFile::Entries entries;
};

SecretState& secretState() { return context().part<SecretState>(); }

std::string secretFolder() { return Paths::dataFolder() + "/" + SecretStore::FolderName; }
std::string secretPath() { return secretFolder() + "/" + SecretStore::FileName; }

// Owner-only, also when an older run or the user left it more open.
void restrictTo(const std::string& path, mode_t mode) {
    // The mask drops the file type but keeps permission, set-id and sticky bits, so 0100644
    // compares as 0644 and becomes 0600. A path that cannot be examined, such as a file not
    // created yet, is passed over silently.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || (info.st_mode & 07777) == mode) return;
    if (::chmod(path.c_str(), mode) != 0) {
        Log::warning(format("SecretStore: cannot make {0} owner-only", path));
    }
}

void useFile(SecretState& s, const std::string& why) {
    Log::warning(format("SecretStore: Secret Service unavailable ({0}); keeping secrets in {1}", why,
                        secretPath()));
    s.backend = Backend::File;
}

// Called with the state's mutex held; true when the service serves this call.
bool serviceInUse(SecretState& s) {
    if (s.backend == Backend::Undecided) {
        // Without a bus the file is chosen with no warning; an unanswered probe goes through
        // useFile, which logs the reason.
        if (!SecretService::busConfigured()) {
            s.backend = Backend::File;
        } else if (SecretService::Answer probe = SecretService::lookup(ProbeKey); probe.answered) {
            s.backend = Backend::Service;
        } else {
            useFile(s, probe.problem);
        }
    }
    return s.backend == Backend::Service;
}

TextMapFile::Entries& fileEntries(SecretState& s) {
    std::string path = secretPath();
    // Comparing paths makes a changed data folder load its own file on the next access.
    if (s.loadedPath != path) {
        restrictTo(path, 0600);
        s.entries = TextMapFile::load(path);
        s.loadedPath = std::move(path);
    }
    return s.entries;
}

// Needs fileEntries to have run first in the same locked call, since that sets loadedPath.
bool saveFile(SecretState& s) {
    std::string folder = secretFolder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    restrictTo(folder, 0700);
    return TextMapFile::save(s.loadedPath, s.entries, 0600);
}

}  // namespace

std::optional<std::string> SecretStore::get(const std::string& key) {
    SecretState& s = secretState();
    std::lock_guard lock(s.mutex);
    if (serviceInUse(s)) {
        SecretService::Answer answer = SecretService::lookup(key);
        // An answer is final: the file is not consulted after it.
        if (answer.answered) return answer.value;
        useFile(s, answer.problem);
    }
    const auto& entries = fileEntries(s);
    auto found = entries.find(key);
    if (found == entries.end()) return std::nullopt;
    return found->second;
}

bool SecretStore::set(const std::string& key, const std::string& value) {
    SecretState& s = secretState();
    std::lock_guard lock(s.mutex);
    if (serviceInUse(s)) {
        SecretService::Answer answer = SecretService::store(key, value);
        if (answer.answered) return true;
        useFile(s, answer.problem);
    }
    fileEntries(s)[key] = value;
    return saveFile(s);
}

void SecretStore::remove(const std::string& key) {
    SecretState& s = secretState();
    std::lock_guard lock(s.mutex);
    if (serviceInUse(s)) {
        SecretService::Answer answer = SecretService::clear(key);
        if (answer.answered) return;
        useFile(s, answer.problem);
    }
    // Removing an unknown key erases nothing and leaves the file unwritten.
    if (fileEntries(s).erase(key) > 0) saveFile(s);
}

bool SecretStore::usesSecretService() {
    SecretState& s = secretState();
    std::lock_guard lock(s.mutex);
    return serviceInUse(s);
}

void SecretStore::reload() {
    SecretState& s = secretState();
    std::lock_guard lock(s.mutex);
    // Undecided makes the next access probe again, and the empty path makes fileEntries read the
    // file again.
    s.backend = Backend::Undecided;
    s.loadedPath.clear();
    s.entries.clear();
}

}  // namespace engine
