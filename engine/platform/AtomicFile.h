#pragma once
// The one way the game writes into its data folder, so that nothing it keeps
// is ever left half written:
// - write() replaces a file's content all at once: the new content goes to a
//   temporary file of its own in the same folder, is flushed to the disk and
//   is renamed over the old file. A crash leaves either the old or the new
//   content, never a mix; readers only open the real name, so a temporary
//   file left by a crash is never read.
// - append() adds one record (a log line) at the end of a file, whole or not
//   at all, and keeps the file under a size by starting a new one when it
//   would grow past it (the newest records are kept).
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace engine {

class AtomicFile {
public:
    // Temporary files are named after the file with this suffix and a
    // random part ("PlayerData.tmp-a1B2c3").
    static constexpr const char* TemporarySuffix = ".tmp";
    // Where append() moves the older records when a file is full.
    static constexpr const char* OlderSuffix = ".1";

    // The folder must exist. On failure the old file is untouched, no
    // temporary file is left and the reason is logged with the path.
    static bool write(const std::string& path, std::string_view content, mode_t mode = 0644);

    // Runs after every completed write() with its path: the platform's hook
    // (the browser copies its data folder out to IndexedDB then; appended
    // log records go out with the next write). An empty function removes it.
    static void setWrittenHook(std::function<void(const std::string& path)> hook);

    // Removes the temporary files that killed writes of `files` (paths
    // relative to `folder`) left beside them: "<file>.tmp-" and six
    // characters, nothing else, so that another program's files of a like
    // name are never touched. Only while no other process can be writing
    // there: DataFolderLock calls it once it holds the folder.
    static void removeLeftoverTemporaries(const std::string& folder, const std::vector<std::string>& files);

    // Adds `record` at the end of the file, creating it when missing. When
    // the file would grow past `sizeLimit` bytes it is first renamed to
    // path + OlderSuffix (replacing what was there), so at most about twice
    // the limit is kept and the newest records are never the ones dropped.
    // On failure the file is as it was before the call (no torn record),
    // nothing is logged (the log itself appends through here) and `reason`
    // says what went wrong.
    static bool append(const std::string& path, std::string_view record, off_t sizeLimit, std::string& reason);
};

}  // namespace engine
