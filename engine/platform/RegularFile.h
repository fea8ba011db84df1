#pragma once
// Opens and reads the files the game keeps in its data folder only when they
// are regular files. A FIFO left at "cinch.log" or "preferences.json" would
// block the open until someone else opens its other end (for ever, signals
// included), and a device would feed the game endless input.
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace engine {

class RegularFile {
public:
    // open(2) with `flags` (O_CLOEXEC is added); -1 when it fails or what is
    // at `path` is not a regular file, with `reason` saying which. The open
    // itself never waits on a FIFO; the descriptor returned blocks as usual.
    static int open(const std::string& path, int flags, std::string& reason, mode_t mode = 0644);

    // The whole content, or nothing with `reason` (and `missing` true when
    // there is no file at `path`, which callers often treat as empty).
    static std::optional<std::string> read(const std::string& path, std::string& reason, bool& missing);

    // Writes all of `content` to `fd`, going on after signals; false (errno
    // set) when a write fails.
    static bool writeAll(int fd, std::string_view content);
};

}  // namespace engine
