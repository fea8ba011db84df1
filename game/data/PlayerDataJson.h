#pragma once
// The save file's text form of the player record: one compact JSON object,
// members named and ordered as the record's fields, then a line feed added by
// the file writer.
#include <optional>
#include <string>

#include "game/data/PlayerDataParam.h"

class PlayerDataJson {
public:
    static std::string write(const PlayerDataParam& record);

    // A new record with every member present in text applied to it; unknown
    // members are ignored. No record when text is not a JSON object or a
    // member has the wrong type; problem then says what was wrong.
    static std::optional<PlayerDataParam> read(const std::string& text, std::string& problem);
};
