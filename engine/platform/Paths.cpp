/*
 * Decides where the game's data lives and creates that folder on first use. A folder given to
 * setDataFolder comes first, then the environment, then a place under the user's home. The result
 * is kept in the engine context, so later environment changes have no effect until setDataFolder
 * clears it.
 */
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

#include "engine/core/EngineContext.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/platform/Storage.h"

namespace engine {
namespace {

struct FolderState {
    std::string chosen;  // set by setDataFolder; empty: the environment decides
    std::string resolved;
};

FolderState& folderState() { return context().part<FolderState>(); }

// An unset variable and one set to nothing both come back empty, so callers treat them alike.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Without HOME, the effective user's passwd entry decides, and failing that the current directory.
std::string homeFolder() {
    if (std::string home = environment("HOME"); !home.empty()) return home;
    if (const passwd* user = ::getpwuid(::geteuid()); user && user->pw_dir) return user->pw_dir;
    return ".";
}

// A lone "/" survives: "/data//" becomes "/data", but "//" becomes "/".
std::string withoutTrailingSlash(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

}  // namespace

std::string Paths::defaultDataFolder() {
    if (std::string folder = environment("CINCH_DATA_DIR"); !folder.empty()) {
        return withoutTrailingSlash(folder);
    }
    if (std::string dataHome = environment("XDG_DATA_HOME"); !dataHome.empty()) {
        // Only this shared location gets a subfolder: "/srv/data/" gives "/srv/data/cinch",
        // whereas CINCH_DATA_DIR is used as it stands.
        return withoutTrailingSlash(dataHome) + "/cinch";
    }
    return withoutTrailingSlash(homeFolder()) + "/.local/share/cinch";
}

const std::string& Paths::dataFolder() {
    FolderState& s = folderState();
    if (s.resolved.empty()) {
        std::string folder = s.chosen.empty() ? defaultDataFolder() : s.chosen;
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            Log::error(format("Paths: cannot create the data folder {0}: {1}", folder, error.message()));
        }
        // Kept even when creation failed, so the attempt and its log line are not repeated on
        // every call.
        s.resolved = std::move(folder);
    }
    return s.resolved;
}

void Paths::setDataFolder(std::string folder) {
    folderState().chosen = withoutTrailingSlash(std::move(folder));
    folderState().resolved.clear();
}

}  // namespace engine
