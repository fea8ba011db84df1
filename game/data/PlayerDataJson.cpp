#include "game/data/PlayerDataJson.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Format.h"

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

class WrongMember : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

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

    void read(const char* name, bool& field) const {
        if (const Json* value = find(name)) {
            if (!value->is_boolean()) throw WrongMember(engine::format("member {0} is not true or false", name));
            field = value->get<bool>();
        }
    }

    void read(const char* name, std::int32_t& field) const {
        if (const Json* value = find(name)) {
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

    void read(const char* name, std::map<std::string, std::string>& field) const {
        if (const Json* value = find(name)) {
            if (!value->is_object()) throw WrongMember(engine::format("member {0} is not an object", name));
            for (const auto& [key, entry] : value->items()) {
                if (!entry.is_string()) throw WrongMember(engine::format("entry {0} of {1} is not a string", key, name));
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
    const Json* find(const char* name) const {
        auto it = object_.find(name);
        return it == object_.end() ? nullptr : &*it;
    }

    const Json& object_;
};

}  // namespace

std::string PlayerDataJson::write(const PlayerDataParam& record) {
    OrderedJson json;
    json["_isA"] = record._isA;
    json["_level"] = record._level;
    json["_PlayGameTotalTime"] = record._PlayGameTotalTime;
    json["_TotalTime"] = record._TotalTime;
    json["_IsInCar"] = record._IsInCar;
    json["_InCarLevel"] = record._InCarLevel;
    json["_OutCarLevel"] = record._OutCarLevel;
    json["_isFirstPlayGameAndLoadHomePanel"] = record._isFirstPlayGameAndLoadHomePanel;
    json["_isFirstPlayGameAndLoadGamePanel"] = record._isFirstPlayGameAndLoadGamePanel;
    json["_isFirstPlayGameAndLoadWinPanel"] = record._isFirstPlayGameAndLoadWinPanel;
    json["_isFirstPlayGameAndLoadFailPanel"] = record._isFirstPlayGameAndLoadFailPanel;
    json["_isFirstPlayGameAndLoadRewardPanel"] = record._isFirstPlayGameAndLoadRewardPanel;
    json["TimeEventDict"] = OrderedJson::object();
    for (const auto& [key, value] : record.TimeEventDict) json["TimeEventDict"][key] = value;
    json["LevelStartOnceDict"] = OrderedJson::object();
    for (const auto& [key, value] : record.LevelStartOnceDict) json["LevelStartOnceDict"][key] = value;
    json["_isFirstPlayGameAndStart"] = record._isFirstPlayGameAndStart;
    json["_ADSkipCurLevelClick"] = record._ADSkipCurLevelClick;
    json["_ADSkipCurLevelFinish"] = record._ADSkipCurLevelFinish;
    json["_ADSkipCurLevelShow"] = record._ADSkipCurLevelShow;
    json["_ADSkipLevelWhenFailClick"] = record._ADSkipLevelWhenFailClick;
    json["_ADSkipLevelWhenFailFinish"] = record._ADSkipLevelWhenFailFinish;
    json["_ADTipsClick"] = record._ADTipsClick;
    json["_ADTipsShow"] = record._ADTipsShow;
    json["_ADTipsFinish"] = record._ADTipsFinish;
    json["Causeofdeath"] = record.Causeofdeath;
    // Texts set from elsewhere may hold broken UTF-8; replacing those bytes
    // keeps the save writable instead of throwing out of the quit handler.
    return json.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

std::optional<PlayerDataParam> PlayerDataJson::read(const std::string& text, std::string& problem) {
    Json json;
    // A number too large for a double (1e400) throws out_of_range, not parse_error.
    try {
        json = Json::parse(text);
    } catch (const Json::exception& error) {
        problem = error.what();
        return std::nullopt;
    }
    if (!json.is_object()) {
        problem = "the text is not a JSON object";
        return std::nullopt;
    }
    PlayerDataParam record;
    const MemberReader members(json);
    try {
        members.read("_isA", record._isA);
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
        problem = error.what();
        return std::nullopt;
    }
    return record;
}
