#pragma once
// A JSON file holding one object of text keys and text values: the format of
// the preference file and of the fallback secret file.
#include <map>
#include <string>
#include <sys/types.h>

namespace engine {

class TextMapFile {
public:
    using Entries = std::map<std::string, std::string>;

    // A missing file is empty. A damaged one is logged by its path, without
    // any of its content (it may hold secrets), and read as empty; entries
    // whose value is not a text are skipped the same way.
    static Entries load(const std::string& path);
    // Written atomically; false (and logged) when the file could not be written.
    static bool save(const std::string& path, const Entries& entries, mode_t mode);
};

}  // namespace engine
