#pragma once
// Replaces a file's content all at once: the new content goes to a temporary
// file in the same folder, is flushed to the disk, and is renamed over the
// old file. A crash leaves either the old or the new content, never a mix;
// readers only open the real name, so a temporary file left by a crash is
// never read.
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace engine {

class AtomicFile {
public:
    // The temporary file is the path with this suffix.
    static constexpr const char* TemporarySuffix = ".tmp";

    // The folder must exist. On failure the old file is untouched, no
    // temporary file is left and the reason is logged with the path.
    static bool write(const std::string& path, std::string_view content, mode_t mode = 0644);

    // Runs after every completed write with its path: the platform's hook
    // (the browser copies its data folder out to IndexedDB then). An empty
    // function removes it.
    static void setWrittenHook(std::function<void(const std::string& path)> hook);
};

}  // namespace engine
