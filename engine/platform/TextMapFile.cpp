/*
 * Converts between a map of texts and a JSON object on disk. load reads the file, parses it and
 * copies out the text values, turning each failure into an empty map; save formats the map and
 * hands it to the atomic writer with the caller's file mode.
 */
#include "engine/platform/TextMapFile.h"

#include <nlohmann/json.hpp>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/RegularFile.h"

namespace engine {

TextMapFile::Entries TextMapFile::load(const std::string& path) {
    std::string reason;
    bool missing = false;
    const auto text = RegularFile::read(path, reason, missing);
    if (!text) {
        if (!missing) Log::warning(format("TextMapFile: ignoring {0} ({1})", path, reason));
        return {};
    }

    nlohmann::json json;
    try {
        json = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::parse_error& error) {
        // The parser's own message quotes the last token it read, which could be part of a secret,
        // so the byte position is logged instead.
        Log::warning(format("TextMapFile: ignoring damaged file {0} (not JSON, byte {1})", path, error.byte));
        return {};
    } catch (const nlohmann::json::out_of_range&) {
        // A number too large for a double (1e400).
        Log::warning(format("TextMapFile: ignoring damaged file {0} (a number out of range)", path));
        return {};
    }
    // Texts such as [] or 3 are valid JSON and pass the parser, but hold no named entries.
    if (!json.is_object()) {
        Log::warning(format("TextMapFile: ignoring damaged file {0} (not a JSON object)", path));
        return {};
    }
    Entries entries;
    for (const auto& [key, value] : json.items()) {
        if (value.is_string()) {
            // From {"a": "x", "b": 3} the map gets just a; b is logged by its key, without its
            // value.
            entries[key] = value.get<std::string>();
        } else {
            Log::warning(format("TextMapFile: ignoring entry \"{0}\" of {1} (not a text)", key, path));
        }
    }
    return entries;
}

bool TextMapFile::save(const std::string& path, const Entries& entries, mode_t mode) {
    // Invalid UTF-8 is replaced rather than thrown on: a value that cannot be
    // kept exactly still must not lose every other entry.
    std::string text = nlohmann::json(entries).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    return AtomicFile::write(path, text, mode);
}

}  // namespace engine
