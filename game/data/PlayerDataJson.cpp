/*
 * Turns a PlayerDataParam into compact JSON text and back, for PlayerData to save and load.
 * Writing appends the members one after another in a fixed order; reading parses the whole text
 * first and then looks each member up by name, so the order in the text does not matter there. The
 * first member of a wrong type ends the read through an exception that PlayerDataJson::read
 * catches and turns into "no record". The two member lists are kept in step by hand: a field
 * missing from either one is back at its default after the next load.
 */
#include "game/data/PlayerDataJson.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Format.h"
#include "engine/core/JsonReader.h"

namespace {

using Json = nlohmann::json;

// Carries the message from a MemberReader overload to PlayerDataJson::read, which copies it into
// problem; callers of read do not see this type.
class WrongMember : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether the value is an integer that fits 32 bits. The parser stores non-negative integers as
// unsigned, so these are compared as 64-bit unsigned first: 4294967295 is refused, and a number
// beyond the signed 64-bit range cannot wrap to a negative one in the second path. 2.0 is a
// floating-point value to the parser and is refused too.
bool isInt32(const Json& value) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max();
    if (!value.is_number_integer()) return false;
    const auto number = value.get<std::int64_t>();
    return number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max();
}

// Reads members into the fields they name; the field keeps its default when
// the member is absent.
class MemberReader {
public:
    explicit MemberReader(const Json& object) : object_(object) {}

    // The field's exact type picks the overload, since a non-const reference binds to no converted
    // value. A member given as null counts as present and fails the type check.
    void read(const char* name, bool& field) const {
        if (const Json* value = find(name)) {
            if (!value->is_boolean()) throw WrongMember(engine::format("member {0} is not true or false", name));
            field = value->get<bool>();
        }
    }

    void read(const char* name, std::int32_t& field) const {
        if (const Json* value = find(name)) {
            // Checked before get, which would quietly cut 2.5 down to 2 or narrow a number that is
            // too large.
            if (!isInt32(*value)) throw WrongMember(engine::format("member {0} is not a 32-bit integer", name));
            field = value->get<std::int32_t>();
        }
    }

    void read(const char* name, std::string& field) const {
        if (const Json* value = find(name)) {
            if (!value->is_string()) throw WrongMember(engine::format("member {0} is not a string", name));
            field = value->get<std::string>();
        }
    }

    // Entries are stored as they are met, so a bad one throws with the earlier ones already in
    // field; PlayerDataJson::read drops the half-filled record.
    void read(const char* name, std::map<std::string, std::string>& field) const {
        if (const Json* value = find(name)) {
            if (!value->is_object()) throw WrongMember(engine::format("member {0} is not an object", name));
            for (const auto& [key, entry] : value->items()) {
                if (!entry.is_string())
                    throw WrongMember(engine::format("entry {0} of {1} is not a string", key, name));
                field[key] = entry.get<std::string>();
            }
        }
    }

    void read(const char* name, std::map<std::string, std::int32_t>& field) const {
        if (const Json* value = find(name)) {
            if (!value->is_object()) throw WrongMember(engine::format("member {0} is not an object", name));
            for (const auto& [key, entry] : value->items()) {
                if (!isInt32(entry)) {
                    throw WrongMember(engine::format("entry {0} of {1} is not a 32-bit integer", key, name));
                }
                field[key] = entry.get<std::int32_t>();
            }
        }
    }

private:
    // Null means absent. Otherwise the pointer leads into the parsed document and holds only while
    // that document lives unchanged.
    const Json* find(const char* name) const {
        auto it = object_.find(name);
        return it == object_.end() ? nullptr : &*it;
    }

    // A reference, not a copy: the parsed document must outlive the reader.
    const Json& object_;
};

}  // namespace

std::string PlayerDataJson::write(const PlayerDataParam& record) {
    // Built in one pass, member after member: an ordered JSON object finds
    // each new key by a linear search, which made a large map's save
    // quadratic. The maps' members come out in key order, as before.
    std::string text = "{";
    // The name is appended without escaping, so it must hold no quote, backslash or control
    // character; the value is escaped by dump.
    const auto member = [&text](const char* name, const Json& value) {
        // Before the first member the text is just the opening brace, size 1, and gets no comma.
        if (text.size() > 1) text += ',';
        text += '"';
        text += name;
        text += "\":";
        // Texts set from elsewhere may hold broken UTF-8; replacing those bytes
        // keeps the save writable instead of throwing out of the quit handler.
        text += value.dump(-1, ' ', false, Json::error_handler_t::replace);
    };
    member("_isA", record._isA);
    member("_level", record._level);
    member("_PlayGameTotalTime", record._PlayGameTotalTime);
    member("_TotalTime", record._TotalTime);
    member("_IsInCar", record._IsInCar);
    member("_InCarLevel", record._InCarLevel);
    member("_OutCarLevel", record._OutCarLevel);
    member("_isFirstPlayGameAndLoadHomePanel", record._isFirstPlayGameAndLoadHomePanel);
    member("_isFirstPlayGameAndLoadGamePanel", record._isFirstPlayGameAndLoadGamePanel);
    member("_isFirstPlayGameAndLoadWinPanel", record._isFirstPlayGameAndLoadWinPanel);
    member("_isFirstPlayGameAndLoadFailPanel", record._isFirstPlayGameAndLoadFailPanel);
    member("_isFirstPlayGameAndLoadRewardPanel", record._isFirstPlayGameAndLoadRewardPanel);
    // An empty map is written as {}, which the map overloads of MemberReader accept again.
    member("TimeEventDict", Json(record.TimeEventDict));
    member("LevelStartOnceDict", Json(record.LevelStartOnceDict));
    member("_isFirstPlayGameAndStart", record._isFirstPlayGameAndStart);
    member("_ADSkipCurLevelClick", record._ADSkipCurLevelClick);
    member("_ADSkipCurLevelFinish", record._ADSkipCurLevelFinish);
    member("_ADSkipCurLevelShow", record._ADSkipCurLevelShow);
    member("_ADSkipLevelWhenFailClick", record._ADSkipLevelWhenFailClick);
    member("_ADSkipLevelWhenFailFinish", record._ADSkipLevelWhenFailFinish);
    member("_ADTipsClick", record._ADTipsClick);
    member("_ADTipsShow", record._ADTipsShow);
    member("_ADTipsFinish", record._ADTipsFinish);
    member("Causeofdeath", record.Causeofdeath);
    return text + "}";
}

std::optional<PlayerDataParam> PlayerDataJson::read(const std::string& text, std::string& problem) {
    // As deep as an asset may nest and no deeper: a save nested millions of
    // levels deep is damage, not a record. Keys given twice keep the last
    // value, as saves have always been read.
    const auto parsed =
        engine::JsonReader::read(text, {.deepest = 256, .comments = false, .duplicateKeys = true}, problem);
    if (!parsed) return std::nullopt;
    const Json& json = *parsed;
    // Valid JSON such as [] or 5 gets past the parser, and the member lookups below need an
    // object.
    if (!json.is_object()) {
        problem = "the text is not a JSON object";
        return std::nullopt;
    }
    // Starts from the field defaults, so the "{}" that InitData creates on a first start gives a
    // complete record with _level at 1.
    PlayerDataParam record;
    const MemberReader members(json);
    try {
        members.read("_isA", record._isA);
        // Only type and 32-bit range are checked here: a stored 0 or -3 passes and is raised to 1
        // by PlayerData::ClampLevelNumbers afterwards.
        members.read("_level", record._level);
        members.read("_PlayGameTotalTime", record._PlayGameTotalTime);
        members.read("_TotalTime", record._TotalTime);
        members.read("_IsInCar", record._IsInCar);
        members.read("_InCarLevel", record._InCarLevel);
        members.read("_OutCarLevel", record._OutCarLevel);
        members.read("_isFirstPlayGameAndLoadHomePanel", record._isFirstPlayGameAndLoadHomePanel);
        members.read("_isFirstPlayGameAndLoadGamePanel", record._isFirstPlayGameAndLoadGamePanel);
        members.read("_isFirstPlayGameAndLoadWinPanel", record._isFirstPlayGameAndLoadWinPanel);
        members.read("_isFirstPlayGameAndLoadFailPanel", record._isFirstPlayGameAndLoadFailPanel);
        members.read("_isFirstPlayGameAndLoadRewardPanel", record._isFirstPlayGameAndLoadRewardPanel);
        members.read("TimeEventDict", record.TimeEventDict);
        members.read("LevelStartOnceDict", record.LevelStartOnceDict);
        members.read("_isFirstPlayGameAndStart", record._isFirstPlayGameAndStart);
        members.read("_ADSkipCurLevelClick", record._ADSkipCurLevelClick);
        members.read("_ADSkipCurLevelFinish", record._ADSkipCurLevelFinish);
        members.read("_ADSkipCurLevelShow", record._ADSkipCurLevelShow);
        members.read("_ADSkipLevelWhenFailClick", record._ADSkipLevelWhenFailClick);
        members.read("_ADSkipLevelWhenFailFinish", record._ADSkipLevelWhenFailFinish);
        members.read("_ADTipsClick", record._ADTipsClick);
        members.read("_ADTipsShow", record._ADTipsShow);
        members.read("_ADTipsFinish", record._ADTipsFinish);
        members.read("Causeofdeath", record.Causeofdeath);
    } catch (const WrongMember& error) {
        // One wrong member rejects the whole record, however many were read before it; PlayerData
        // then sets the file aside and starts anew.
        problem = error.what();
        return std::nullopt;
    }
    return record;
}
