#pragma once
// The one strict reader of the JSON files the game reads: asset files and the
// save. Beyond plain JSON it refuses what none of our files hold and what
// would hurt the game:
// - nesting deeper than a limit: copying or freeing a value recurses once per
//   level, and millions of levels also exhaust memory;
// - a key given twice in one object (a parser keeps the last one silently,
//   so a second "components" made a crate vanish), unless a reader allows it;
// - a file too big for the memory left, which is refused like any damage
//   instead of ending the game.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class JsonReader {
public:
    struct Rules {
        int deepest = 256;  // arrays and objects nested in one another, the outermost counted
        bool comments = false;
        bool duplicateKeys = false;  // accepted: the last one wins
    };

    // The value `text` holds, or nothing with `problem` saying what was
    // wrong: "malformed JSON: ..." for the syntax and the nesting,
    // "<location>: duplicate key \"<key>\"" (the location as "objects[2]:
    // children[0]", empty for the outermost object), "out of memory ...".
    static std::optional<nlohmann::json> read(std::string_view text, const Rules& rules, std::string& problem);
};

}  // namespace engine
