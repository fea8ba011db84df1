/*
 * Holds the preferences in memory and writes them to a file in the data folder when an entry
 * really changes. Reads and changes lock the state and go through entries(), which loads the file
 * when needed.
 */
#include <mutex>

#include "engine/core/EngineContext.h"
#include "engine/platform/Storage.h"
#include "engine/platform/TextMapFile.h"

namespace engine {
namespace {

// The file is read once per data folder; every change is written through.
struct PreferenceState {
    std::mutex mutex;
    std::string loadedPath;  // empty: nothing read yet
    TextMapFile::Entries entries;
};

PreferenceState& preferenceState() { return context().part<PreferenceState>(); }

std::string preferencePath() { return Paths::dataFolder() + "/" + Preferences::FileName; }

// Called with the state's mutex held.
TextMapFile::Entries& entries(PreferenceState& s) {
    std::string path = preferencePath();
    // Comparing paths on each access makes a changed data folder take effect at the next one, with
    // the new file's entries replacing the old.
    if (s.loadedPath != path) {
        s.entries = TextMapFile::load(path);
        s.loadedPath = std::move(path);
    }
    return s.entries;
}

// Writes to loadedPath, so entries() must have run first under the same lock.
void save(const PreferenceState& s) { TextMapFile::save(s.loadedPath, s.entries, 0644); }

}  // namespace

std::string Preferences::getString(const std::string& key, const std::string& fallback) {
    PreferenceState& s = preferenceState();
    std::lock_guard lock(s.mutex);
    const auto& all = entries(s);
    auto found = all.find(key);
    // Returned by value: the copy is made while the lock is still held.
    return found == all.end() ? fallback : found->second;
}

void Preferences::setString(const std::string& key, const std::string& value) {
    PreferenceState& s = preferenceState();
    std::lock_guard lock(s.mutex);
    auto& all = entries(s);
    // try_emplace leaves an existing entry alone, so the old value can be compared; setting an
    // equal value returns without touching the file.
    auto [position, added] = all.try_emplace(key, value);
    if (!added) {
        if (position->second == value) return;
        position->second = value;
    }
    save(s);
}

bool Preferences::hasKey(const std::string& key) {
    PreferenceState& s = preferenceState();
    std::lock_guard lock(s.mutex);
    return entries(s).contains(key);
}

void Preferences::deleteKey(const std::string& key) {
    PreferenceState& s = preferenceState();
    std::lock_guard lock(s.mutex);
    if (entries(s).erase(key) > 0) save(s);
}

// Reads nothing itself; the emptied path makes the next access load the file again.
void Preferences::reload() {
    PreferenceState& s = preferenceState();
    std::lock_guard lock(s.mutex);
    s.loadedPath.clear();
    s.entries.clear();
}

}  // namespace engine
